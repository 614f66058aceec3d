#include "render/portable/addresses.h"

const char GameSiteAddress[] = ZORBEK_GAME_SITE_ADDRESS;
const char ProjectPageAddress[] = ZORBEK_PROJECT_PAGE_ADDRESS;
