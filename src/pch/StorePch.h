// The Qt Core, Qt Sql and standard headers most files of the store layer include, compiled once
// for the layer (a precompiled header; nothing includes this file by name).
#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>
