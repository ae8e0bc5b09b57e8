// PAR: the settings store of nerix. A fixed vocabulary of named keys, each holding a text and up to
// four numbers, kept in one parameter file. An object lives for one use: the constructor reads the
// whole file, the user reads and sets keys, the destructor writes the whole table back. Nothing is
// cached between objects, so objects whose lives overlap do not see each other's changes.
//
// File format (8-bit text, CR LF written, CR LF or LF read):
//   // class para --- vers 1.15 [keys=159]  03-11-2025 02:15:40
//   VERS<TAB>"8.8.5"                      quoted text
//   ENGL<TAB>1<TAB>0<TAB>0<TAB>0          four numbers
//   CHRG<TAB>0<TAB>pH                     number 1 and an unquoted text
// Numbers are always written and read with '.', whatever the locale.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PAR {
public:
    static constexpr double Version = 1.15;

    // Sentinels of the objectless readers.
    static constexpr const char* NoText = "NULL";
    static constexpr double NoValue = -999999.0;

    // Error codes written to the error log.
    enum ErrorCode { ErrNoFile = 10, ErrNoKey = 20, ErrWrite = 30 };

    PAR();  // reads the parameter file
    ~PAR(); // writes the parameter file
    PAR(const PAR&) = delete;
    PAR& operator=(const PAR&) = delete;

    // Index of a key (exact, case-sensitive name), -1 with an error-20 line when it is not in the list.
    int KeyIndex(std::string_view name) const;

    int SetStr(std::string_view name, std::string_view text); // text, written back quoted
    int PutStr(std::string_view name, std::string_view text); // text, quoted flag unchanged
    int SetStrAt(int index, std::string_view text);           // text of record index, no lookup
    int MarkStr(std::string_view name);                       // quoted flag := 1
    // The key's text; null when it never got one (or the key is not in the list). Valid until the
    // key's text is replaced or the object is destroyed.
    const char* GetStr(std::string_view name) const;
    // The key's text as a copy; empty when it never got one (or the key is not in the list). The
    // getter of every caller that does not tell a missing text from an empty one.
    std::string Text(std::string_view name) const;
    bool HasStr(std::string_view name) const; // a text that is not empty

    int SetVal(std::string_view name, double v);
    int SetVal2(std::string_view name, double v);
    int SetVal3(std::string_view name, double v);
    int SetVal4(std::string_view name, double v);
    double GetVal(std::string_view name) const;
    double GetVal2(std::string_view name) const;
    double GetVal3(std::string_view name) const;
    double GetVal4(std::string_view name) const;
    int GetInt(std::string_view name) const; // number 1 truncated toward zero
    bool IsSet(std::string_view name) const; // number 1 is not 0

    // Path builders: the result stays valid until the next path builder of this object runs.
    const char* JoinKeyPaths(std::string_view fileKey, std::string_view folderKey); // folder/file
    const char* KeyPath(std::string_view name, std::string_view key);              // folder/name
    const char* FileStem(std::string_view key); // file name without folder and last extension; null when not in the list
    void IncKey(std::string_view key);          // number 1 += 1

    int KeyCount() const { return static_cast<int>(keys_.size()); }

    // Class-wide state, set once at the start.
    static void SetKeyList(const char* list); // null changes nothing; only later objects use it
    static void SetErrFile(const std::string& path);
    // Sets the parameter-file path, then copies the template over it (CopyFile; may throw).
    static void SetParFile(const std::string& templatePath, const std::string& parPath);
    static const std::string& ParFile();
    static const std::string& ErrFile();

    // Appends ">>> ERROR <code>: <message>\t[class PAR]" to the error log; returns the code.
    static int ParError(int code, std::string_view name);

    // Copies source over target (through a temporary file and a rename). Throws
    // std::filesystem::filesystem_error when the source cannot be read or the target not written.
    static void CopyFile(const std::string& source, const std::string& target);
    // Text of one key of a parameter-format file; "NULL" when the file or the key is missing.
    static std::string ReadKeyStr(const std::string& file, std::string_view key);
    // Number k (1..4) of the first line of the key; -999999.0 when the file or the key is missing.
    static double ReadKeyVal(const std::string& file, std::string_view key, int k);
    static bool PathExists(const std::string& path);
    // Deletes the regular files of one folder (not its subfolders) whose extension is exactly the
    // given one (with or without the leading '.') and whose name begins with the prefix (an empty
    // prefix matches every name). A file that cannot be deleted is left and counted; the rest go on.
    // Returns the number of files that could not be deleted; their paths go to failed when given.
    static int DelAllFiles(std::string_view extension, const std::string& folder, std::string_view prefix = {},
                           std::vector<std::string>* failed = nullptr);

private:
    struct ParKey {
        std::string name;
        double num[4] = {0, 0, 0, 0};
        std::optional<std::string> text;
        bool quoted = false;
    };

    int Find(std::string_view name) const; // no report
    int SetNum(std::string_view name, int k, double v); // number k (1..4) of the key
    double GetNum(std::string_view name, int k) const;
    void ReadFile();
    std::string FormatFile() const;
    void WriteFile() const;

    std::vector<ParKey> keys_;
    std::string result_;
};
