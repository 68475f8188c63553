#pragma once

#include <QString>
#include <QUrl>

namespace brevol {

// What the workbench hands to the desktop: documents and web addresses to
// open in their default program, the question whether a PDF viewer is set
// up, and another instance of the workbench to start. The real one is
// SystemDesktop (assembled in SystemServices); tests pass test::FakeDesktop.
class Desktop
{
public:
    virtual ~Desktop() = default;

    // Opens a document or web address in the desktop's default viewer or
    // browser; false when the desktop has no program for it or refused it.
    virtual bool open(const QUrl& url) = 0;

    // Whether the desktop has a program that opens PDF documents.
    virtual bool hasPdfViewer() = 0;

    // Starts `program` detached with one argument or none; true when it
    // started.
    virtual bool startInstance(const QString& program, const QString& argument) = 0;
};

// The desktop of the running system: QDesktopServices for documents and
// addresses. A program counts as set up when xdg-open is on the PATH and
// xdg-mime, where present, names an installed default application for the
// document's type or the address's scheme (for web and mail addresses, a
// browser that xdg-open falls back on will do). QProcess::startDetached for
// new instances.
class SystemDesktop : public Desktop
{
public:
    bool open(const QUrl& url) override;
    bool hasPdfViewer() override;
    bool startInstance(const QString& program, const QString& argument) override;
};

} // namespace brevol
