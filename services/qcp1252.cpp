/*
 * Converts code-page-1252 bytes to and from QString by way of UTF-8, and converts file-system
 * paths through QFile's local file-name encoding.
 */
#include "qcp1252.h"

#include "cp1252.h"

#include <QFile>

QString QFromCp1252(std::string_view bytes)
{
    const std::string utf8 = Cp1252ToUtf8(bytes);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string QToCp1252(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToCp1252(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

QString QPathText(std::string_view bytes)
{
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string QPathBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

