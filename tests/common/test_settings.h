// Settings keys read and written in one line each. Every call opens the parameter file and (when
// it writes) writes it back, as the windows do, so what a test writes is what the next window reads.
#pragma once
#include "par.h"

#include <string>

// The key's text; empty when it has none.
inline std::string Key(const char* key)
{
    return PAR().Text(key);
}

// Number k (1 to 4) of the key.
inline double Val(const char* key, int k = 1)
{
    PAR par;
    switch (k) {
    case 2: return par.GetVal2(key);
    case 3: return par.GetVal3(key);
    case 4: return par.GetVal4(key);
    default: return par.GetVal(key);
    }
}

// The run number NUMB.
inline int Numb()
{
    return PAR().GetInt("NUMB");
}

// The key's text, written quoted (PAR::SetStr).
inline void SetKey(const char* key, const std::string& text)
{
    PAR par;
    par.SetStr(key, text);
}

// Number 1 of the key and, when given, its text with the quoted flag unchanged (PAR::PutStr).
inline void SetVal(const char* key, double v, const char* text = nullptr)
{
    PAR par;
    par.SetVal(key, v);
    if (text)
        par.PutStr(key, text);
}

// ENGL: English (true) or German.
inline void SetEnglish(bool engl)
{
    SetVal("ENGL", engl ? 1 : 0);
}
