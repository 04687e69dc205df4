/*
 * Integer ids that the menus, toolbars, accelerators and developer keys use to name commands,
 * grouped by menu. A second Cmd block adds the maintenance commands, which only DeveloperKeys
 * binds. The values lie in separate ranges (five-digit ids near 32800 and 57600, small ones below
 * 350, and 59393). Two spans are reserved rather than listed, so a new id must fall outside 57616
 * to 57619 and 205 to 219 as well as differ from every named value.
 */
#pragma once
// Command ids of the menus, toolbars and accelerators. The texts, keys,
// prompts and tooltips of each command live in the command table.

namespace Cmd {

// File
inline constexpr int FileNew = 57600;
inline constexpr int FileOpen = 57601;
inline constexpr int FileSave = 57603;
inline constexpr int FileSaveAs = 57604;
inline constexpr int TextNewOrLoad = 32993;
inline constexpr int TextSave = 32994;
inline constexpr int TextImport = 32921;
inline constexpr int TextExport = 32862;
inline constexpr int NodeImport = 32947;
inline constexpr int NodeExport = 32948;
inline constexpr int FilePrint = 57607;
// Only the first of the four recent-file ids is named; the other three follow it as offsets, so
// 57617 to 57619 stay unassigned.
inline constexpr int RecentFile1 = 57616; // 57616 to 57619
inline constexpr int AppExit = 57665;

// Tree
inline constexpr int TreeAddAbove = 32790;
inline constexpr int TreeAddBelow = 32791;
inline constexpr int TreeAddChild = 32792;
inline constexpr int TreeMoveUp = 32799;
inline constexpr int TreeMoveDown = 32795;
inline constexpr int TreeRaiseLevel = 32796;
inline constexpr int TreeLowerLevel = 32797;
inline constexpr int TreeExpand = 32826;
inline constexpr int TreeCollapse = 32827;
inline constexpr int TreeUndo = 32880;
inline constexpr int TreeRedo = 32879;
inline constexpr int TreeDelete = 32793;

// Editor
inline constexpr int EditUndo = 32868;
inline constexpr int EditRedo = 32869;
inline constexpr int EditCut = 57635;
inline constexpr int EditCopy = 57634;
inline constexpr int EditPaste = 57637;
inline constexpr int EditSelectAll = 57642;
inline constexpr int EditFind = 57636;
inline constexpr int EditRepeat = 57640;
inline constexpr int EditReplace = 57641;

// Tools
inline constexpr int ExternalEditor = 32943;
inline constexpr int ExternalApp = 32852;
inline constexpr int TextViewer = 32842;
inline constexpr int Options = 32832;

// View
inline constexpr int ToolbarMain = 128;
inline constexpr int ToolbarTree = 342;
inline constexpr int ToolbarEditor = 344;
inline constexpr int ToolbarTools = 346;
inline constexpr int StatusBarToggle = 59393;
// LookFirst and LookLast bound a span of 15 ids, both ends included. Look k, counted from 0, is
// LookFirst + k: k = 3 gives 208. No other constant may sit inside the span.
inline constexpr int LookFirst = 205; // 205 to 219
inline constexpr int LookLast = 219;
inline constexpr int LabelMode = 32958;
inline constexpr int ViewChange = 32987;
inline constexpr int NextPane = 57680;
inline constexpr int PrevPane = 57681;
inline constexpr int Customize = 126;

// Help
inline constexpr int ShortcutList = 32984;
inline constexpr int About = 57664;

} // namespace Cmd

// Maintenance commands: no menu, key or button; reached through the
// developer keys only.
namespace Cmd {
// These twelve ids share the 328xx to 329xx range with the ordinary commands and collide with none
// of them. Each one has exactly one key in DeveloperKeys::Bindings.
inline constexpr int MaintTreeFont = 32808;
inline constexpr int MaintClearWork = 32872;
inline constexpr int MaintRelocateUser = 32873;
inline constexpr int MaintTreeUndoList = 32875;
inline constexpr int MaintTreeRedoList = 32876;
inline constexpr int MaintItemList = 32885;
inline constexpr int MaintBufferList = 32886;
inline constexpr int MaintTextUndoList = 32939;
inline constexpr int MaintTextRedoList = 32940;
inline constexpr int MaintEditorDump = 32954;
inline constexpr int MaintDocumentsFolder = 32957;
inline constexpr int MaintNothing = 32990;
} // namespace Cmd
