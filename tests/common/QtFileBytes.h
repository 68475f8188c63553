#pragma once

// FileBytes.h for the window tests, in Qt's types, and a configuration folder
// of their own.

#include "common/FileBytes.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QtGlobal>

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

// Points the settings store at a fresh configuration folder for the lifetime
// of the object, so remembered positions and folders start empty.
class TemporaryConfig
{
public:
    TemporaryConfig()
    {
        m_previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_folder.path().toLocal8Bit());
    }
    ~TemporaryConfig() { qputenv("XDG_CONFIG_HOME", m_previous); }
    TemporaryConfig(const TemporaryConfig&) = delete;
    TemporaryConfig& operator=(const TemporaryConfig&) = delete;

    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
    QByteArray m_previous;
};

} // namespace brevol::test
