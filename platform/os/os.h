#pragma once
// Host, process, program, lock and launch routines of the platform.
#include "platform/os/host.h"
#include "platform/os/instance_lock.h"
#include "platform/os/launch.h"
#include "platform/os/placeholders.h"
#include "platform/os/program.h"
#include "platform/os/registry.h"
#include "platform/os/terminal_client.h"
