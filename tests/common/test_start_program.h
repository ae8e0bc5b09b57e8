// Starts the built program itself, offscreen, with a test's folder as its home.
#pragma once
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <filesystem>

inline void StartProgramAt(QProcess& proc, const std::filesystem::path& home, const std::filesystem::path& workDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", QString::fromStdString(home.string()));
    env.remove("XDG_DATA_HOME");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    proc.setProcessEnvironment(env);
    proc.setWorkingDirectory(QString::fromStdString(workDir.string()));
    proc.start(QString(NERIX_BUILD_DIR) + "/nerix", {});
}
