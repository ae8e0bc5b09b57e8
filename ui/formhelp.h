// TFormHelp: the small help window that a window opens by its "?" button or F1. It shows up to five
// link panels, one per help topic; a click opens the topic's page in the browser and closes the
// window. A window shows its help with ShowHelpTopics and a table of its topics.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QString>
#include <initializer_list>

class QPushButton;

// One link panel: a caption and the page number of its topic (Tag).
class THelpPanel : public QLabel {
    Q_OBJECT
public:
    explicit THelpPanel(QWidget* parent);
    int Tag = 0;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TFormHelp : public QDialog {
    Q_OBJECT
public:
    explicit TFormHelp(QWidget* owner = nullptr);

    // Panel 1..5; null for any other number.
    THelpPanel* Panel(int n) const;

    void FormCreate();
    void PClick(QObject* sender);
    void BtBackClick();

    QString WebBase;
    THelpPanel* P1 = nullptr;
    THelpPanel* P2 = nullptr;
    THelpPanel* P3 = nullptr;
    THelpPanel* P4 = nullptr;
    THelpPanel* P5 = nullptr;
    QPushButton* BtBack = nullptr;
};

// Each panel is visible exactly when its caption is not empty; the window fits its panels.
void LayoutHelpPanels(TFormHelp* form);

// Fills panel n (1..5) with the caption of the user's language and the page that the settings key
// holds for it (number 1 English, number 2 German); any other n does nothing.
void AddHelpTopic(TFormHelp* form, int n, const QString& english, const QString& german, const char* key);

// One topic of a window's help: its caption in English and in German (UTF-8) and the settings key
// that holds its page numbers.
struct HelpTopic {
    const char* english;
    const char* german;
    const char* key;
};

// A window's help: the help window with the topics on its panels in order (five at most), shown
// modally and destroyed.
void ShowHelpTopics(QWidget* owner, std::initializer_list<HelpTopic> topics);
