#pragma once

#include "fileio/Result.h"

#include <QString>

namespace brevol {

// Text files as the viewer reads and writes them. Files are 8-bit text: UTF-8
// when the bytes are valid UTF-8, otherwise one character per byte (Latin-1),
// so that a file from another code page comes back byte for byte when saved.
enum class TextEncoding
{
    Utf8,
    Latin1
};

// A text file as read; fails when the file cannot be read.
struct PlainText : Result
{
    QString text; // lines joined by "\n", whatever ended them in the file
    TextEncoding encoding = TextEncoding::Utf8;
};

PlainText ReadPlainTextFile(const QString& path);

// The bytes of `text` with CR LF line ends in `encoding`.
QByteArray PlainTextBytes(const QString& text, TextEncoding encoding);

// Replaces the file atomically; the message says why it could not.
Result WritePlainTextFile(const QString& path, const QString& text, TextEncoding encoding);

} // namespace brevol
