// A Start whose charge-balance window goes back at once: the command saves the edited water to its
// working copy and reloads it, and no run follows.
#pragma once
#include "rundriver.h"

#include <memory>

inline StandardRunWindows StartThatOnlySaves()
{
    struct Start : ChargeBalanceStep {
        void BtRunClick() override { }
        void ShowModal() override { }
        bool GoOn() const override { return false; }
    };
    StandardRunWindows fake;
    fake.chargeBalance = [](QWidget*, const QRect&, const QString&) { return std::make_unique<Start>(); };
    fake.run = [](QWidget*, const RunWindowSwitches&) -> std::unique_ptr<RunStep> { return nullptr; };
    return fake;
}
