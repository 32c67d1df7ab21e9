#pragma once

#include "kernel32_base.h"
#include "winrecords.h"
