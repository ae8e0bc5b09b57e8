// Copies of solution files that record the copy's name and folder in the settings.
#pragma once
#include <string>

class PAR;
class SOL;
class QString;
struct SolFileFault;

// Copies the source over the target (through a temporary file and a rename) when the source
// exists. True when the target now holds the copy; false when there is no source or the copy
// failed (the target is then untouched).
bool CopyFileIfExists(const std::string& source, const std::string& target);

// Saves a solution under a new name: copies the source over the target; on success FILENAME :=
// the target's file name and DIR_INP := its folder in the given settings (and in test mode the
// source is also copied to DIR_TMP). A copy that fails is reported in a message (language of
// ENGL) and writes no key; the result is then false.
bool CopySolFile(const std::string& source, const std::string& target, PAR& par);

// Why a water file was not read, for a message: the file, the line and the reason, in English or
// German.
QString SolFileFaultText(const SolFileFault& fault, const std::string& path, bool english);

// Reads a water file into the record with the one reader of water files. A file that cannot be
// read is refused with a message (language of ENGL) naming file, line and reason; the result is
// then false and the record unchanged. A pH of -1.5 or less is read (the caller judges it).
bool ReadWaterFile(SOL& record, const std::string& path);
