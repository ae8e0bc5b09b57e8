// TFormMix: the mixing of two waters. The user chooses two solution files and the volume of each in
// dm3; Start runs each water once through the engine as analysed ("Chrg_inp"), mixes the two
// results in proportion to their volumes ("MixWater"), stores the mixture as the solution file of
// FILE_SOL_D, writes the result tables of the three waters and opens the output table in its mix
// mode. The two files and volumes are remembered in the settings for the next time. The window
// returns nothing to the main window: it runs its calculation itself and closes after the run.
#pragma once
#include <QDialog>
#include <QString>

#include <array>
#include <string>

class QComboBox;
class QFileDialog;
class QFrame;
class QLabel;
class QMessageBox;
class QPushButton;

class TFormMix : public QDialog {
    Q_OBJECT
public:
    explicit TFormMix(QWidget* owner = nullptr);
    ~TFormMix() override;

    // Handlers (public so that tests can drive the window without a user).
    void FormActivate();
    void B1Click();
    void B2Click();
    void BtRunClick();
    void BtEscClick();
    void BtHelpClick();
    // F1 and Esc without modifiers; true when the key was used.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // Water i (1 or 2): its path (the no-file text when none is chosen), and whether it can be
    // mixed (a volume above 0 and a chosen file).
    QString WaterPath(int i) const { return files_[static_cast<size_t>(i - 1)]; }
    bool IsWaterValid(int i) const;
    QString NoFileText() const { return noFile_; }
    // The name the user knows the editor's water (FILENAME) by: for a working copy, that of the
    // water it holds the edits of. Where that file is mixed, the panel and the tables name it so;
    // every other water is named by its file.
    void SetEditorWaterName(const QString& name);
    QString WaterName(const QString& path) const;
    // The result of the last mixing run: 0 success, -1 failure, 1 none run yet.
    int LastRun() const { return lastRun_; }

    QPushButton *B1 = nullptr, *B2 = nullptr;
    QLabel *L1 = nullptr, *L2 = nullptr, *LVol = nullptr;
    QFrame *Panel1 = nullptr, *Panel2 = nullptr;
    QComboBox *CB1 = nullptr, *CB2 = nullptr;
    QPushButton *BtRun = nullptr, *BtEsc = nullptr, *BtHelp = nullptr;
    QFileDialog* OpenDialog = nullptr;
    QMessageBox *TD = nullptr, *TDconv = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildControls();
    void SetCaptions();
    void ShowWaterPanel(const QString& path, double volume, QFrame* panel, QLabel* label, QComboBox* box);
    void SelectWaterFile(int i);
    // Both waters chosen and their volumes above 0; else a message names what is missing or the
    // volume box and why its text cannot be used.
    bool CheckTwoWaters();
    bool CheckReadable(const QString& path);
    int MixWaters(const QString& file1, double v1, const QString& file2, double v2, const std::string& mixName);
    void ShowMixResults(class SOL* const records[], const QString& file1, const QString& file2);
    void SaveMixSettings();

    bool engl_ = true;
    bool testMode_ = false;
    bool activated_ = false;
    int lastRun_ = 1;
    QString tmpFolder_;
    QString noFile_;
    std::string mixName_ = "mix_water";
    QString editorPath_, editorName_;
    std::array<QString, 2> files_;
};
