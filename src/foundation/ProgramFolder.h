#pragma once
#include <QString>

// The folder of the settings files, "configs", logs and tables: ORVANO_HOME when
// set, else the executable's folder when writable, else the per-user data folder.
// Always without a trailing "/".
QString programFolder();
