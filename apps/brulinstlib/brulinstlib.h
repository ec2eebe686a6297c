#pragma once
// brulinstlib: what the outside installer asks of the suite, as C functions it finds by name. Texts are
// zero-terminated byte strings; booleans are 32-bit, 1 true, 0 false. Output buffers are the caller's:
// at least kComputerNameBuffer bytes for a computer name and PATH_MAX for a path or a note line; longer
// texts are cut. No error crosses the library's boundary. In the order of the installer's table.
#include <cstdint>

extern "C" {

int32_t VyxConst_GetSysDbVersion();  // the System database version the programs expect
int32_t VyxConst_GetDbVersion();     // the company database version the programs expect
int32_t GetBuildFromBuildStr(const char* version);    // "5.2.768.12": 12; a missing or bad part: 0
int32_t GetReleaseFromBuildStr(const char* version);  // 768
int32_t GetMinorFromBuildStr(const char* version);    // 2
int32_t GetMajorFromBuildStr(const char* version);    // 5
void GetReleaseNoteString(void** notes, int32_t index, char* buffer);  // empty outside the list
int32_t GetReleaseNotesCount(void** notes);
// The notes of the builds after the installed version, from releasenotes.fdb in `folder`.
int32_t GenerateReleaseNotes(const char* installedVersion, const char* folder, void** notes);
int32_t SystemDBExists(const char* systemDBPath);
int32_t FingerPrintAliasDB(const char* alias, const char* systemDBPath);
int32_t IsFBRunningNT4();
void SetDirNotReadOnly(const char* folder);
void GetDBPath(const char* programFolder, char* buffer);
void GetComputerNetName(char* buffer);
int32_t IsFBRunning();

}

inline constexpr int kComputerNameBuffer = 256;
