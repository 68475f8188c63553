#pragma once

// FileBytes.h for the window tests, in Qt's types.

#include "common/FileBytes.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

namespace brevol::test {

// Replaces the file with exactly these bytes; fails the test when it cannot.
inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    WriteBytes(path.toStdString(), bytes.toStdString());
    QCOMPARE(QByteArray::fromStdString(ReadBytes(path.toStdString())), bytes);
}

// The whole file, or "<missing>" when there is none.
inline QByteArray ReadBytes(const QString& path)
{
    if (!QFile::exists(path)) {
        return QByteArray("<missing>");
    }
    return QByteArray::fromStdString(ReadBytes(path.toStdString()));
}

} // namespace brevol::test
