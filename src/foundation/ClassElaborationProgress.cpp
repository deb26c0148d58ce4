#include "ClassElaborationProgress.h"
