/*
 * Reads and writes the main frame's two stored values through SettingsRegistry, flushing the
 * backend after each write so the value reaches the store at once.
 */
#include "settings/FrameSettings.h"

#include "settings/SettingsBackend.h"

#include <algorithm>

void FrameSettings::read(const SettingsBackend &backend)
{
    Pain_Width = SettingsRegistry::readInt(backend, SettingId::Pain_Width);
    ApplicationLook = SettingsRegistry::readInt(backend, SettingId::ApplicationLook);
}

void FrameSettings::writePainWidth(SettingsBackend &backend) const
{
    // A width of 50 is stored as 80, while the member itself keeps 50.
    SettingsRegistry::writeInt(backend, SettingId::Pain_Width, std::max(Pain_Width, MinPainWidth));
    backend.flush();
}

void FrameSettings::writeApplicationLook(SettingsBackend &backend) const
{
    SettingsRegistry::writeInt(backend, SettingId::ApplicationLook, ApplicationLook);
    backend.flush();
}
