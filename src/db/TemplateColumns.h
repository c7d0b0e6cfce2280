#pragma once

#include "extract/FeatureBlob.h"
#include "match/TemplateBinding.h"

#include <QByteArray>
#include <QVariant>

// How blobs go into and come out of the binary columns, and a template out of its three
// columns of datafp4 (fpdata, fpclass, g).

QByteArray BlobValue(const Blob& blob);
Blob ReadBlob(const QVariant& value);

// False, leaving the template as it was, when either blob is null; a null g reads as none.
bool ReadStoredTemplate(const QVariant& minutiae, const QVariant& singular, const QVariant& g,
                        StoredTemplate& stored);
