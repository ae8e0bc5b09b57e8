// Task dialogs and the open dialogs of solution files, answered through the modal seam.
#include "ui_dialogs.h"
#include "ui_test_helpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Worked example for the first call: x = 100 + (400 - 200) / 2 = 200 and y = 50 + (300 - 100) / 2
// = 150. The odd sizes in the second call still give 100, and the third call shows a dialog wider
// than the rectangle ending up left of it at -200.
TEST(UiDialogs, CentringOverARectangle)
{
    EXPECT_EQ(CenteredPos(100, 50, 400, 300, QSize(200, 100)), QPoint(200, 150));
    EXPECT_EQ(CenteredPos(0, 0, 401, 301, QSize(201, 101)), QPoint(100, 100));
    EXPECT_EQ(CenteredPos(-100, 0, 100, 100, QSize(301, 10)), QPoint(-200, 45));

    QMessageBox never;
    // CenterTaskDialog must not show a message box that has never been shown.
    CenterTaskDialog(&never, 0, 0, 800, 600); // no window yet: nothing happens
    EXPECT_FALSE(never.isVisible());
    CenterTaskDialog(nullptr, 0, 0, 800, 600);

    QMessageBox box;
    box.setText("centred");
    // CenterDialogInRect shows the box, and its frame's top-left corner lands where CenteredPos
    // puts the frame size.
    CenterDialogInRect(&box, 100, 100, 800, 600);
    EXPECT_TRUE(box.isVisible());
    const QSize size = box.frameGeometry().size();
    EXPECT_EQ(box.frameGeometry().topLeft(), CenteredPos(100, 100, 800, 600, size));
    // An already visible box is moved by CenterTaskDialog into the new rectangle.
    CenterTaskDialog(&box, 0, 0, 400, 400);
    EXPECT_EQ(box.frameGeometry().topLeft(), CenteredPos(0, 0, 400, 400, size));
}

TEST(UiDialogs, ResetAndNoSolutionMessage)
{
    QMessageBox box;
    box.setText("old");
    box.setInformativeText("footer");
    box.setIcon(QMessageBox::Critical);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // The reset empties both texts, the icon and the buttons, and sets the title " nerix" with its
    // leading blank.
    ResetTaskDialog(&box);
    EXPECT_EQ(box.text(), QString());
    EXPECT_EQ(box.informativeText(), QString());
    EXPECT_EQ(box.windowTitle(), QString(" nerix"));
    EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box.standardButtons(), QMessageBox::NoButton);
    ResetTaskDialog(nullptr);

    // The recorder collects the text, title and icon of each message shown while it exists, which
    // is how the checks below read them.
    DialogRecorder dialogs;
    // Both languages return -1, even with a null box, and both messages are still shown, which
    // gives two recordings.
    EXPECT_EQ(ShowNoSolution(&box, true), -1);
    EXPECT_EQ(ShowNoSolution(nullptr, false), -1);
    ASSERT_EQ(dialogs.texts.size(), 2);
    EXPECT_EQ(dialogs.texts[0], QString("No numerical solution possible."));
    EXPECT_EQ(dialogs.texts[1], QString("Keine numerische Lösung gefunden."));
    EXPECT_EQ(dialogs.titles[0], QString(" Message from Numerical Solver (phre33)"));
    EXPECT_EQ(dialogs.icons[0], QMessageBox::Warning);
}

// The fixture writes four files into a temporary folder: a valid .sol, one with an upper-case
// extension, a .sol without a pH line, and a .txt. TearDown restores the working directory, which
// OpenSolFile changes on success.
class OpenSol : public ::testing::Test {
protected:
    void SetUp() override
    {
        Write("water.sol", "#name Water\r\npH 7.2\r\n");
        Write("upper.SOL", "pH 8\r\n");
        Write("nopH.sol", "#name nothing\r\n");
        Write("text.txt", "pH 8\r\n");
        // Non-native mode gives the modal runner a real QFileDialog whose title, folder and
        // selection it can read and set.
        fileDialog.setOption(QFileDialog::DontUseNativeDialog);
        cwd = QDir::currentPath();
    }
    void TearDown() override { QDir::setCurrent(cwd); }
    void Write(const QString& name, const QByteArray& text)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Answers the file chooser with the file (or cancels for an empty name) and records messages.
    ModalRunner Choose(const QString& name)
    {
        // For the file chooser, the lambda records the title and starting folder, then rejects if
        // the name is empty or selects that file in dir and accepts. For message boxes, it records
        // "title|text". Every other dialog is accepted.
        return [this, name](QDialog& d) {
            if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                shownTitle = fd->windowTitle();
                shownFolder = fd->directory().absolutePath();
                if (name.isEmpty())
                    return int(QDialog::Rejected);
                fd->selectFile(dir.filePath(name));
                return int(QDialog::Accepted);
            }
            if (auto* box = qobject_cast<QMessageBox*>(&d))
                messages << box->windowTitle() + "|" + box->text();
            return int(QDialog::Accepted);
        };
    }
    // dir holds the test files; other is a second folder, passed as the path that becomes current
    // after a successful open.
    QTemporaryDir dir, other;
    QFileDialog fileDialog;
    QMessageBox task;
    QStringList messages;
    QString shownTitle, shownFolder, cwd;
};

TEST_F(OpenSol, OpenSolFileAcceptsOnlyAnExistingDotSolWithPh)
{
    struct Case {
        const char* file;
        bool ok;
        bool message;
    };
    // missing.sol is selected but does not exist, so it gets the read error; the empty name
    // cancels and produces no message.
    for (Case c : {Case{"water.sol", true, false}, {"upper.SOL", false, true}, {"nopH.sol", false, true},
                   {"text.txt", false, true}, {"missing.sol", false, true}, {"", false, false}}) {
        messages.clear();
        ScopedModalRunner runner(Choose(c.file));
        // true gives the English captions, so the chooser is titled "Open File" and opens in dir.
        EXPECT_EQ(OpenSolFile(&fileDialog, dir.path(), other.path(), true, &task), c.ok) << c.file;
        EXPECT_EQ(shownTitle, QString("Open File"));
        EXPECT_EQ(shownFolder, QDir(dir.path()).absolutePath());
        // The parsed-but-refused file gets the reader's own reason and its full path, instead of
        // the generic read error.
        if (c.message && std::string(c.file) == "nopH.sol") {
            // read, and refused with the reader's reason and the file
            EXPECT_EQ(messages,
                      QStringList {" Error Message|The water file \"" + dir.filePath("nopH.sol")
                                   + "\":\nno line is a line of a water file.\nThe water was not loaded."});
        } else if (c.message) {
            EXPECT_EQ(messages, QStringList{" Error Message|Input file cannot be read."}) << c.file;
        } else {
            EXPECT_TRUE(messages.isEmpty()) << c.file;
        }
    }
    ScopedModalRunner runner(Choose("water.sol"));
    QDir::setCurrent(dir.path());
    // false gives German captions.
    ASSERT_TRUE(OpenSolFile(&fileDialog, dir.path(), other.path(), false, &task));
    // After success, the working directory is the other folder. It is compared by canonical path
    // so that symbolic links in the temporary path do not matter.
    EXPECT_EQ(QDir::currentPath(), QDir(other.path()).canonicalPath());
    EXPECT_EQ(fileDialog.selectedFiles().value(0), dir.filePath("water.sol"));
}

TEST_F(OpenSol, OpenSolFileMixTakesAnyCaseAndFallsBackToTheProgramFolder)
{
    {
        ScopedModalRunner runner(Choose("upper.SOL"));
        // The Mix variant accepts the upper-case .SOL extension and leaves the working directory
        // unchanged.
        EXPECT_TRUE(OpenSolFileMix(&fileDialog, dir.path(), false, &task));
        EXPECT_EQ(shownTitle, QString("Datei öffnen"));
        EXPECT_EQ(QDir::currentPath(), cwd);
    }
    {
        ScopedModalRunner runner(Choose("nopH.sol"));
        // A folder of blanks makes the chooser start in the program's folder; nopH.sol is then
        // refused with the German reason.
        EXPECT_FALSE(OpenSolFileMix(&fileDialog, "   ", false, &task));
        EXPECT_EQ(shownFolder, QDir(QCoreApplication::applicationDirPath()).absolutePath());
        EXPECT_EQ(messages,
                  QStringList {" Error Message|Wasserdatei \"" + dir.filePath("nopH.sol")
                               + "\":\nkeine Zeile ist die Zeile einer Wasserdatei.\nDas Wasser wurde nicht "
                                 "geladen."});
    }
    ScopedModalRunner runner(Choose(""));
    messages.clear();
    // A folder that does not exist, combined with a cancel, returns false and shows no message.
    EXPECT_FALSE(OpenSolFileMix(&fileDialog, dir.filePath("no/such/folder"), true, &task));
    EXPECT_TRUE(messages.isEmpty());
}
