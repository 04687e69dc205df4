#pragma once
#include "CommandIds.h"

// Keys of the maintenance commands. They exist only while the environment
// variable below is set to 1 when the program starts; ordinary use never
// meets them.
namespace DeveloperKeys {

inline constexpr char EnvironmentVariable[] = "QUILLORY_DEVELOPER_KEYS";

struct Binding
{
    int id;
    const char16_t *key;
};

inline constexpr Binding Bindings[] = {
    {Cmd::MaintTreeFont, u"Ctrl+Alt+Shift+F1"},
    {Cmd::MaintClearWork, u"Ctrl+Alt+Shift+F2"},
    {Cmd::MaintRelocateUser, u"Ctrl+Alt+Shift+F3"},
    {Cmd::MaintTreeUndoList, u"Ctrl+Alt+Shift+F4"},
    {Cmd::MaintTreeRedoList, u"Ctrl+Alt+Shift+F5"},
    {Cmd::MaintItemList, u"Ctrl+Alt+Shift+F6"},
    {Cmd::MaintBufferList, u"Ctrl+Alt+Shift+F7"},
    {Cmd::MaintTextUndoList, u"Ctrl+Alt+Shift+F8"},
    {Cmd::MaintTextRedoList, u"Ctrl+Alt+Shift+F9"},
    {Cmd::MaintEditorDump, u"Ctrl+Alt+Shift+F10"},
    {Cmd::MaintDocumentsFolder, u"Ctrl+Alt+Shift+F11"},
    {Cmd::MaintNothing, u"Ctrl+Alt+Shift+F12"},
};

} // namespace DeveloperKeys
