// The texts of a result panel's labels, by the labels' object names ("LpH_EN", "LS43", ...): what a
// panel computes for its labels is built without any window, the panel only sets them, and the
// report takes the same texts.
#pragma once
#include <QString>

#include <map>

struct PanelTexts {
    std::map<QString, QString> text; // caption of each label
    std::map<QString, QString> hint; // tool tip of a label or shape (only where one is set)

    // The caption of a label; an empty text for a label that has none.
    QString operator[](const QString& name) const
    {
        const auto it = text.find(name);
        return it == text.end() ? QString() : it->second;
    }
};
