// Reading a PDF file back as a user's tools do: its text (pdftotext) and its page count (pdfinfo),
// both from poppler-utils, which the set-up installs.
#pragma once
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::string RunTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(30000)) << program.toStdString();
    return p.readAllStandardOutput().toStdString();
}

inline std::string PdfText(const std::filesystem::path& pdf)
{
    return RunTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), QString::fromStdString(pdf.string()), QStringLiteral("-")});
}

inline int PdfPages(const std::filesystem::path& pdf)
{
    const std::string info = RunTool(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf.string())});
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}
