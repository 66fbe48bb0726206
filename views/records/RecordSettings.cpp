/*
 * Reads and writes the defui.ini values the view records use through the ConfigureMgr singleton,
 * with a default when a value is absent.
 */
#include "views/records/RecordSettings.h"

#include "core/config/Configure.h"

int32_t ReadUiProperty() { return ConfigureMgr::Instance()->GetInt(kDefUiIni, "UI", "Property", 0); }

void WriteUiProperty(int32_t value) { ConfigureMgr::Instance()->SetInt(kDefUiIni, "UI", "Property", value); }

std::string ReadWebUrl1() { return ConfigureMgr::Instance()->GetString(kDefUiIni, "News", "WebURL1", ""); }
