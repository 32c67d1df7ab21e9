// "vdlx install server-sync": a printer's first initialisation against the
// project's own print server (see install_server_sync.cpp).
#pragma once

#include "host/cli.h"

namespace host {

int RunServerSyncInstall(const Args& args);

}  // namespace host
