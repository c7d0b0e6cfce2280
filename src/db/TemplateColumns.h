#pragma once

#include "extract/FeatureBlob.h"
#include "match/TemplateBinding.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// How blobs go into and come out of the binary columns, and a template out of its three
// columns of datafp4 (fpdata, fpclass, g).

// The widths of the two blob columns: the largest feature set (1000 minutiae, the full grid,
// 100 singular points) fits with room to spare. A longer blob is damaged; the queries that read
// templates return it as null (see BoundedBlob), so that it is never fetched.
inline constexpr int kMinutiaColumnBytes = 32000;
inline constexpr int kSingularColumnBytes = 2020;

// The select expression of a blob column that gives null for a value longer than `bytes`
// (length counts the bytes of a blob on both engines).
QString BoundedBlob(const char* column, int bytes);

QByteArray BlobValue(const Blob& blob);
Blob ReadBlob(const QVariant& value);

// False, leaving the template as it was, when either blob is null; a null g reads as none.
bool ReadStoredTemplate(const QVariant& minutiae, const QVariant& singular, const QVariant& g,
                        StoredTemplate& stored);
