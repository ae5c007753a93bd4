// The model's texts are 8-bit Latin-1, one byte per character; the windows hold Unicode.
#pragma once

#include <QString>
#include <string>

inline QString FromLatin1(const std::string& latin1) {
    return QString::fromLatin1(latin1.data(), static_cast<qsizetype>(latin1.size()));
}

// A character beyond Latin-1 does not survive: Qt writes "?" for it.
inline std::string ToLatin1(const QString& text) { return text.toLatin1().toStdString(); }
