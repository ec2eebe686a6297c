/*
 * Asks an optional shared library once about the remote client and keeps a copy of its answer in
 * one static record. LoadTerminalClientInfo replaces that record, TerminalClientInfo returns a
 * reference to it, and ForgetTerminalClientInfo resets it, so a held reference sees later changes.
 */
#include "platform/os/terminal_client.h"

#include <dlfcn.h>

#include "platform/os/program.h"

namespace os {

namespace {

TTerminalClientInfo& Stored() {
  static TTerminalClientInfo info;
  return info;
}

using TGetInfoFn = void (*)(char**, char**, int*);

}  // namespace

bool LoadTerminalClientInfo(const std::string& library) {
  void* handle = nullptr;
  // A name with a slash is already a path and goes straight to dlopen, without the look in the
  // program's folder.
  if (library.find('/') == std::string::npos) {
    const std::string beside = ProgramFolderFile(library);
    if (FileExists(beside)) handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (handle == nullptr) handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return false;
  auto fn = reinterpret_cast<TGetInfoFn>(dlsym(handle, "GetTerminalClientInforamtion"));
  if (fn == nullptr) {
    dlclose(handle);
    return false;
  }
  char* address = nullptr;
  char* name = nullptr;
  int value = 0;
  fn(&address, &name, &value);
  // Copied before unloading: the texts may live in the library's memory.
  TTerminalClientInfo info;
  info.Present = true;
  info.ClientAddress = address != nullptr ? address : "";
  info.ClientName = name != nullptr ? name : "";
  info.Value = value;
  dlclose(handle);
  // Reached only on success, so a failed load leaves the earlier record as it was.
  Stored() = std::move(info);
  return true;
}

const TTerminalClientInfo& TerminalClientInfo() { return Stored(); }

void ForgetTerminalClientInfo() { Stored() = TTerminalClientInfo(); }

}  // namespace os
