// Copies of solution files that record the copy's name and folder in the settings.
#pragma once
#include <string>

class PAR;

// Copies the source over the target (through a temporary file and a rename) when the source
// exists. True when the target now holds the copy; false when there is no source or the copy
// failed (the target is then untouched).
bool CopyFileIfExists(const std::string& source, const std::string& target);

// Saves a solution under a new name: copies the source over the target; on success FILENAME :=
// the target's file name and DIR_INP := its folder in the given settings (and in test mode the
// source is also copied to DIR_TMP). A copy that fails is reported in a message (language of
// ENGL) and writes no key; the result is then false.
bool CopySolFile(const std::string& source, const std::string& target, PAR& par);
