/*
 * Adapts the concrete run forms to the driver's ChargeBalanceStep and RunStep interfaces and
 * bundles factories for them. Each adapter holds its form as a member, so the form lives exactly
 * as long as the unique_ptr the driver keeps. The details entry builds its form on the stack and
 * drops it when the call returns.
 */
#include "stdrun.h"

#include "formruna.h"
#include "formrunc.h"
#include "formstart.h"
#include "ui_modal.h"

#include <QLabel>

namespace {

class ChargeBalanceWindow : public ChargeBalanceStep {
public:
    ChargeBalanceWindow(QWidget* owner, const QRect& r, const QString& waterName)
        : form_(owner, r.x(), r.y(), r.width(), r.height(), waterName)
    {
    }
    void BtRunClick() override { form_.BtRunClick(); }
    void ShowModal() override { RunModal(form_); }
    bool GoOn() const override { return form_.GoOn; }

private:
    TFormStart form_;
};

class RunWindow : public RunStep {
public:
    RunWindow(QWidget* owner, const RunWindowSwitches& switches) : form_(owner, switches) {}
    int RunEquilibrium() override { return form_.RunEquilibrium(); }
    // The memo text goes straight into the form's LMemo label.
    void SetMemo(const QString& text) override { form_.LMemo->setText(text); }
    void BtRunClick() override { form_.BtRunClick(); }
    void ShowModal() override { RunModal(form_); }
    bool ShowDetails() const override { return form_.ShowDetails; }

private:
    TFormRunA form_;
};

} // namespace

StandardRunWindows ProgramStandardRunWindows()
{
    StandardRunWindows windows;
    windows.chargeBalance = [](QWidget* owner, const QRect& bounds,
                               const QString& waterName) -> std::unique_ptr<ChargeBalanceStep> {
        return std::make_unique<ChargeBalanceWindow>(owner, bounds, waterName);
    };
    windows.run = [](QWidget* owner, const RunWindowSwitches& switches) -> std::unique_ptr<RunStep> {
        return std::make_unique<RunWindow>(owner, switches);
    };
    // The carbonate window evaluates both panels when it is built; a batch run never shows it.
    windows.details = [](QWidget* owner, const QString& waterName, bool show) {
        TFormRunC form(owner, waterName);
        if (show)
            RunModal(form);
    };
    return windows;
}
