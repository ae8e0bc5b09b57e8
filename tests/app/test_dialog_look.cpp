// Every file dialog of nerix and the questions they ask are drawn on the standard palette, so that
// their labels can be read: each is shown as a user meets it, grabbed, and the text of each of its
// labels is held against the background behind it.
#include "mainwin_fixture.h"

#include "fedit.h"
#include "formexport.h"
#include "formmain.h"
#include "formmix.h"
#include "formruna.h"
#include "formrunc.h"
#include "formstart.h"
#include "formtabm.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <cmath>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

double Luminance(QRgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The contrast ratio of two colours (1 to 21, as the web's accessibility guidelines count it).
double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct LabelLook {
    QString text;
    double contrast = 0;
};

// Each visible label with a text, with the contrast between its background (the colour most of
// its pixels have) and the pixel that stands out most from it (the core of its letters).
std::vector<LabelLook> LabelLooks(QWidget* window, const std::string& shot)
{
    const fs::path dir = fs::path(NERIX_BUILD_DIR) / "screenshots";
    fs::create_directories(dir);
    const QImage picture = window->grab().toImage();
    picture.save(QString::fromStdString((dir / (shot + ".png")).string()));
    std::vector<LabelLook> looks;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->text().trimmed().isEmpty() || label->width() < 4)
            continue;
        const QRect area(label->mapTo(window, QPoint(0, 0)), label->size());
        const QImage part = picture.copy(area);
        std::map<QRgb, int> counts;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x)
                ++counts[part.pixel(x, y) | 0xff000000u];
        const QRgb background =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        double best = 1;
        for (const auto& [colour, n] : counts)
            best = std::max(best, Contrast(colour, background));
        looks.push_back({label->text(), best});
    }
    return looks;
}

// Text drawn in the standard colours stands out by far more than 4.5; white on light grey by 1.2.
void ExpectReadable(QWidget* window, const std::string& shot, std::vector<std::string>& seen)
{
    seen.push_back(shot);
    const std::vector<LabelLook> looks = LabelLooks(window, shot);
    EXPECT_FALSE(looks.empty()) << shot;
    for (const LabelLook& look : looks)
        EXPECT_GT(look.contrast, 4.5) << shot << ": \"" << look.text.toStdString() << "\"";
}

// A save dialog asked for a file that exists asks whether to replace it: the question is grabbed
// and answered No.
void ExpectReadableReplaceQuestion(QFileDialog& files, const QString& existing, const std::string& shot,
                                   std::vector<std::string>& seen)
{
    bool asked = false;
    QTimer::singleShot(0, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible())
                box = b;
        ASSERT_NE(box, nullptr) << files.selectedFiles().value(0).toStdString();
        asked = true;
        ExpectReadable(box, shot, seen);
        box->done(QMessageBox::No);
    });
    // The name typed into the dialog's name field, as a user types it.
    auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    files.setDirectory(QFileInfo(existing).absolutePath());
    name->setText(QFileInfo(existing).fileName());
    static_cast<QDialog&>(files).accept(); // the dialog's own accept, as its Save button
    EXPECT_TRUE(asked) << shot << " " << files.selectedFiles().value(0).toStdString() << " result " << files.result()
                       << " visible " << files.isVisible();
}

class DialogLook : public FreshStart {};

} // namespace

// The open and save dialogs of the main window, of the output table (Out 1, Out 2, export), of
// the mixing window and of the carbonate window's PDF report, and the replace question of a save.
TEST_F(DialogLook, EveryFileDialogAndItsQuestionCanBeRead)
{
    TFormMain w;
    w.show();
    std::vector<std::string> seen;
    const QString inp = QString::fromStdString(Str("DIR_INP"));
    const QString seawater = inp + QStringLiteral("/seawater.sol");
    {
        PAR par;
        par.SetStr("FILENAME", "seawater.sol");
    }
    w.Editor->LoadSolution();

    ScopedModalRunner runner([&](QDialog& d) -> int {
        d.show();
        QApplication::processEvents();
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            const std::string name = files->parent() ? files->parent()->metaObject()->className() : "none";
            const std::string shot = "dialog_" + name + "_" + std::to_string(seen.size());
            ExpectReadable(files, shot, seen);
            if (files->acceptMode() == QFileDialog::AcceptSave && !files->testOption(QFileDialog::DontConfirmOverwrite))
                ExpectReadableReplaceQuestion(*files, seawater, shot + "_replace", seen);
            return int(QDialog::Rejected);
        }
        if (auto* box = qobject_cast<QMessageBox*>(&d)) {
            ExpectReadable(box, "message_" + std::to_string(seen.size()), seen);
            return int(QDialog::Rejected);
        }
        if (auto* start = qobject_cast<TFormStart*>(&d)) {
            start->BtRunClick();
            return int(QDialog::Accepted);
        }
        if (auto* run = qobject_cast<TFormRunA*>(&d)) {
            run->BtRunClick();
            return int(QDialog::Accepted);
        }
        if (auto* tables = qobject_cast<TFormTabM*>(&d)) {
            tables->BtSave1Click();
            tables->BtSave2Click();
            tables->BtExpoClick();
            return int(QDialog::Rejected);
        }
        if (auto* exporter = qobject_cast<TFormExport*>(&d)) {
            exporter->BtSaveClick();
            return int(QDialog::Rejected);
        }
        if (auto* mix = qobject_cast<TFormMix*>(&d)) {
            mix->B1Click();
            return int(QDialog::Rejected);
        }
        if (auto* carbonate = qobject_cast<TFormRunC*>(&d)) {
            carbonate->BtPrnClick();
            return int(QDialog::Rejected);
        }
        return int(QDialog::Rejected);
    });
    w.BtOpenClick();
    w.BtSaveClick();
    w.BtStartClick();
    w.BtMixClick();
    w.MenuCalcClick();
    // Open, save (and its replace question), Out 1 and Out 2 (each with its question), export,
    // the second water of the mix, the PDF report.
    EXPECT_GE(seen.size(), 10u);
    for (const std::string& s : seen)
        std::printf("looked at %s\n", s.c_str());
}
