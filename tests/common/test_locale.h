// Runs a piece of a test under another C/C++ locale and puts the old one back.
#pragma once
#include <clocale>
#include <locale>
#include <string>
#include <gtest/gtest.h>

class ScopedLocale {
public:
    // Fails the test (never skips) when the locale is missing: ./test.sh makes de_DE.UTF-8.
    explicit ScopedLocale(const char* name)
    {
        oldC_ = std::setlocale(LC_ALL, nullptr);
        oldCpp_ = std::locale();
        if (!std::setlocale(LC_ALL, name)) {
            ADD_FAILURE() << "locale " << name << " is missing";
            return;
        }
        try {
            std::locale::global(std::locale(name));
        } catch (...) {
            ADD_FAILURE() << "C++ locale " << name << " is missing";
        }
    }
    ~ScopedLocale()
    {
        std::locale::global(oldCpp_);
        std::setlocale(LC_ALL, oldC_.c_str());
    }

private:
    std::string oldC_;
    std::locale oldCpp_;
};
