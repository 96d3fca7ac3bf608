#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace pexaro {

// Core speaks UTF-8 std::string, Qt speaks QString: every page crosses with
// these, and paths cross through the file system's own encoding, which is not
// always UTF-8.
inline QString Q(const std::string& text) { return QString::fromStdString(text); }
inline std::string S(const QString& text) { return text.toStdString(); }

inline QString QPath(const std::string& path) { return QFile::decodeName(path.c_str()); }
inline std::string SPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

inline QStringList QStrings(const std::vector<std::string>& texts) {
    QStringList list;
    list.reserve(static_cast<int>(texts.size()));
    for (const std::string& t : texts) list << Q(t);
    return list;
}

}  // namespace pexaro
