// phre33 INPUT DATABASE [OUTPUT]: runs an input file and prints the selected output.
#include "phre33.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    // Takes two or three arguments; exit code 2 marks a usage error, 1 any other failure.
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: phre33 INPUT DATABASE [OUTPUT]\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "ERROR: cannot open input file " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    // The whole file is read in binary so its bytes reach the engine unchanged.
    text << in.rdbuf();
    if (in.bad()) {
        std::cerr << "ERROR: cannot read input file " << argv[1] << "\n";
        return 1;
    }
    // the engine takes a C string: a NUL byte would silently cut the input there
    const std::string input = text.str();
    if (input.find('\0') != std::string::npos) {
        std::cerr << "ERROR: input file " << argv[1] << " holds a NUL byte: it is no text\n";
        return 1;
    }

    int id = CreateIPhreeqc();
    if (id < 0) {
        std::cerr << "ERROR: no engine instance\n";
        return 1;
    }
    // Both string outputs are switched on here so that the error text and selected lines read
    // below are filled.
    SetErrorStringOn(id, 1);
    SetSelectedOutputStringOn(id, 1);
    if (argc == 4) {
        SetOutputFileName(id, argv[3]);
        SetOutputFileOn(id, 1);
    }
    int errors = LoadDatabase(id, argv[2]);
    // The input runs only after the database loaded; a failed load already carries its own errors.
    if (errors == 0)
        errors = RunString(id, input.c_str());
    if (errors != 0) {
        // Each error line already ends in a newline.
        std::cerr << GetErrorString(id);
    } else {
        int n = GetSelectedOutputStringLineCount(id);
        for (int i = 0; i < n; ++i)
            std::cout << GetSelectedOutputStringLine(id, i) << "\n";
    }
    DestroyIPhreeqc(id);
    return errors == 0 ? 0 : 1;
}
