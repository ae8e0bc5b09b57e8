// Helpers of the service tests: a German or English Qt locale for a test's lifetime, and a
// runner that answers modal dialogs and records what they said.
#pragma once
#include "test_locale.h"
#include "ui_modal.h"

#include <QDialog>
#include <QLocale>
#include <QMessageBox>
#include <QStringList>
#include <memory>

// The user's number settings as Qt sees them (QLocale()), plus the C locale for German runs.
class ScopedQtLocale {
public:
    explicit ScopedQtLocale(bool german) : old_(QLocale())
    {
        if (german) {
            cLocale_ = std::make_unique<ScopedLocale>("de_DE.UTF-8");
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        } else {
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        }
    }
    ~ScopedQtLocale() { QLocale::setDefault(old_); }

private:
    QLocale old_;
    std::unique_ptr<ScopedLocale> cLocale_;
};

// Answers every modal dialog with `result` and records the texts of message boxes.
class DialogRecorder {
public:
    explicit DialogRecorder(int result = QDialog::Accepted)
        : runner_([this, result](QDialog& d) {
              if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                  texts.append(box->text());
                  titles.append(box->windowTitle());
                  icons.append(box->icon());
                  positions.append(box->pos());
              }
              return result;
          })
    {
    }
    QStringList texts;
    QStringList titles;
    QList<QMessageBox::Icon> icons;
    QList<QPoint> positions;

private:
    ScopedModalRunner runner_;
};
