// Copies of solution files that record the copy's name and folder in the settings.
#pragma once
#include "textfile.h"

#include <string>

class PAR;
class SOL;
class QString;
struct SolFileFault;

// Copies the source over the target (through a temporary file and a rename) when the source
// exists; a link at the target is followed when it is a file the user chose (WriteFileAtomic). True
// when the target now holds the copy; false when there is no source or the copy failed (the target
// is then untouched, errno holds the reason).
bool CopyFileIfExists(const std::string& source, const std::string& target, FileOf of);

// Saves a solution under a new name: copies the source over the target; on success FILENAME :=
// the target's file name and DIR_INP := its folder in the given settings (and in test mode the
// source is also copied to DIR_TMP). A copy that fails is reported in a message (language of
// ENGL) and writes no key; the result is then false.
// The target is a file the user chose unless `of` says it is one of nerix's own (a working copy).
// The message of a failed copy names the file and the system's reason (no space left, read-only
// file system, permission denied).
bool CopySolFile(const std::string& source, const std::string& target, PAR& par, FileOf of = FileOf::User);

// The system's reason for a failed write (errno), as the message of a failed save gives it, in
// English or German.
QString SaveFailureReason(int error, bool english);
// The message of a run's result files (the waters) or result tables that could not be written,
// with that reason: "The result tables cannot be written: the disk is full."
QString ResultsNotWrittenText(bool tables, int error, bool english);

// Why a water must not be saved as `path`, for a message: an example water of the input folder
// (written anew at every start), a file in the temporary folder (cleared at every start) or a name
// that the settings cannot keep (UnkeptNameRefusal); empty when it may.
QString SaveTargetRefusal(const std::string& path, bool english);

// Why the file `path` cannot be the current water, for a message: its name or folder holds a line
// break, which the parameter file cannot keep (FILENAME and DIR_INP would name another file). Empty
// when it can. `saving` words it for a save, else for an open.
QString UnkeptNameRefusal(const std::string& path, bool english, bool saving);

// Why a water file was not read, for a message: the file, the line and the reason, in English or
// German.
QString SolFileFaultText(const SolFileFault& fault, const std::string& path, bool english);

// That a water's texts hold `letters` which code page 1252, in which nerix keeps them, lacks: they are
// '?' from now on. With `file`, the file just opened (a save writes '?' in their place); without, a
// name just typed.
QString UnheldLettersText(bool english, const QString& file, const QString& letters);

// The limits of a water that nerix computes: the editor's checks before a run refuse others.
constexpr double LowestPh = -1, HighestPh = 14, LowestPe = -10, HighestPe = 20;

// Why a chosen water file cannot be opened, for a message: the reason of the one reader of water
// files (file, line and reason), or that no line gives a pH; empty when it can be opened. The
// record holds what was read.
QString WaterFileRefusal(SOL& record, const std::string& path, bool english);
// Why a water read from a file cannot be computed as it stands (a pH or pe outside the limits
// above), naming the file; empty when it can.
QString WaterRangeRefusal(const SOL& record, const std::string& path, bool english);
