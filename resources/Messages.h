#pragma once
// Every message text the program shows, once each. Code refers to these names.
// "%1" stands for a full file path.

#include <QString>

namespace Msg {

// A text of these tables (or of the command table) as a string.
inline QString text(const char16_t *text)
{
    return QString::fromUtf16(text);
}

inline constexpr char16_t AppName[] = u"Quillory";

// Outline
inline constexpr char16_t TooDeep[] = u"階層が深すぎます！";

// Native file: read and write failures, chosen from the file layer's error
inline constexpr char16_t UnexpectedFormat[] = u"予期しないファイル形式です。";
inline constexpr char16_t FileNotFound[] = u"%1 が見つかりませんでした。";
inline constexpr char16_t BadPath[] = u"%1 に正しくないパスが含まれています。";
inline constexpr char16_t AccessDenied[] = u"%1 へのアクセスは拒否されました。";
inline constexpr char16_t SharingViolation[] = u"%1 へのアクセス中に共有違反が発生しました。";
inline constexpr char16_t DiskFull[] = u"%1 へのアクセス中にディスクがいっぱいになりました。";
inline constexpr char16_t FileTooLarge[] = u"%1 は大きすぎるため読み込めません（1 GiB まで）。";
inline constexpr char16_t OpenFailed[] = u"ドキュメントを開くことに失敗しました。";
inline constexpr char16_t SaveFailed[] = u"ドキュメントの保存に失敗しました。";

// Encoded text
inline constexpr char16_t DetectFailed[] = u"自動選択に失敗しました、手動で試して下さい。";
inline constexpr char16_t TextSaveError[] = u"ファイルの保存でエラーが生じました";

// Hierarchical text
inline constexpr char16_t NotHierText[] = u"階層付テキストファイルではありません。読み込みを中止します！";

// Document
inline constexpr char16_t ExtensionError[] = u"ファイル拡張子でエラーが発生しました！";

// Document object
inline constexpr char16_t DefaultTitle[] = u"タイトル";
inline constexpr char16_t DiscardChangesQuestion[] = u"文書が更新されていますが、保存せずに続行してよろしいですか？";
inline constexpr char16_t SaveChangesQuestion[] = u"文書ファイルが更新されています、保存しますか？";
// Follows the label line of a new document's first item while TitleText is
// on. Kept exactly as first published, the spelling "Quillry" included.
inline constexpr char16_t FirstRunNotice[] =
    u"\r\n"
    u"// 初めて Quillory をご利用される方へ //\r\n"
    u"　『ファイル』―『開く』から『ようこそ.qlo』を読み込んでください。\r\n"
    u"　なお『ツール』ー『環境設定』ー『動作』から設定を変えれば、次回起動からこの表示をさせないように出来ます。\r\n"
    u"\r\n"
    u"// すでに Quillry をご利用の皆様へ //\r\n"
    u"　【 大切 】な連絡があります。\r\n"
    u"　『ファイル』―『開く』から『ユーザーフォルダについて.qlo』をご覧いただきますようお願いいたします";

// Tree history listings (diagnostic). %1 item number, %2 kind, %3 uSelect,
// %4 rSelect, %5 anchor, %6 n, %7 level, %8 label. The two differ in their
// spacing around the slashes; both are kept as they have always been.
inline constexpr char16_t ListUndoStepLine[] = u"【 %1 】 / 種別 = %2 / Uセレクト = %3 / Rセレクト = %4/ アンカー = %5 / N = %6 / 階層 = %7 / %8\r\n";
inline constexpr char16_t ListRedoStepLine[] = u"【 %1 】 / 種別 = %2 / Uセレクト = %3  / Rセレクト = %4 / アンカー = %5 / N = %6 / 階層 = %7 / %8\r\n";


// --- Application: open, save, backups, dialogs, message boxes, about box ---
// "%1" in SaveCompleted is the document's file name.
inline constexpr char16_t SaveCompleted[] = u"『 %1 』の上書き保存、完了しました。 ";
inline constexpr char16_t EncodingNotGiven[] = u"エンコードの指定がされていませんでした。やり直しをして下さい";

// File dialogs of Open and Save As: the kinds in file-type order (1 native,
// 2 hierarchical text, 3 hierarchical CSV) and the encoding drop-down in
// encoding-index order. The Save As kinds carry no pattern in their text:
// the dialog adds it and hides it again.
inline constexpr char16_t OpenFilterNative[] = u"Quiloryドキュメンント　(*.qlo)";
inline constexpr char16_t OpenFilterHierText[] = u"階層付テキストファイル　(*.txt)";
inline constexpr char16_t OpenFilterHierCsv[] = u"階層付CSVファイル　(*.csv)";
inline constexpr char16_t SaveFilterNative[] = u"Quilloryファイル";
inline constexpr char16_t SaveFilterHierText[] = u"階層付テキストファイル";
inline constexpr char16_t SaveFilterHierCsv[] = u"階層付CSVファイル";
inline constexpr char16_t OpenEncodingAuto[] = u"エンコード：自動選択";
inline constexpr char16_t OpenEncodingShiftJis[] = u"エンコード：Shift-jis";
inline constexpr char16_t SaveEncodingNative[] = u"qloファイル";
// Labels of the drop-downs the program adds to the file dialogs.
inline constexpr char16_t DialogEncodingLabel[] = u"文字コード(&E):";
inline constexpr char16_t DialogImportTargetLabel[] = u"読込先(&D):";
inline constexpr char16_t DialogExportTargetLabel[] = u"出力対象(&T):";
inline constexpr char16_t SaveEncodingShiftJis[] = u"エンコード：Shift-JIS";
inline constexpr char16_t EncodingUtf8[] = u"エンコード：UTF-8";
inline constexpr char16_t EncodingUtf16Le[] = u"エンコード：UTF-16(LE)";
inline constexpr char16_t OpenDialogTitle[] = u"開く";
inline constexpr char16_t SaveAsDialogTitle[] = u"名前を付けて保存";

// Message box buttons, as the desktop names them in Japanese.
inline constexpr char16_t ButtonOk[] = u"OK";
inline constexpr char16_t ButtonCancel[] = u"キャンセル";
inline constexpr char16_t ButtonYes[] = u"はい(&Y)";
inline constexpr char16_t ButtonNo[] = u"いいえ(&N)";

// The documents a first start installs in the Data folder (the first-run
// notice names them), and the shortcut list in the Text folder.
inline constexpr char16_t WelcomeDocumentName[] = u"ようこそ.qlo";
inline constexpr char16_t UserFolderDocumentName[] = u"ユーザーフォルダについて.qlo";
inline constexpr char16_t ShortcutListFileName[] = u"keylist.txt";
// The shortcut list: a group heading per menu (%1 the menu's name), one
// line per key (%1 the key, %2 the command), and the group of keys that no
// menu shows.
inline constexpr char16_t ShortcutListGroup[] = u"【%1】";
inline constexpr char16_t ShortcutListLine[] = u"%1 ： %2";
inline constexpr char16_t ShortcutListOthers[] = u"そのほか";

// About box.
inline constexpr char16_t AboutTitle[] = u"バージョン情報 Quillory";
inline constexpr char16_t AboutVersion[] = u"Quillory, Version 1.20.02";
inline constexpr char16_t AboutRights[] = u"Copyright (C) Morvi. All rights reserved.";
inline constexpr char16_t AboutOk[] = u"OK";
// Title bar: the document's file name, then this; "[*]" is where Qt shows
// the unsaved-changes mark.
inline constexpr char16_t TitleSuffix[] = u"[*] - Quillory";

} // namespace Msg

// ---- Branches, the external editor, single-page text ------------------------
namespace Msg {
// Node import and export. BranchListLine: %1 number, %2 level, %3 label.
inline constexpr char16_t NodeImportNotice[] = u"Qloe ファイルの読込です";
inline constexpr char16_t BranchListLine[] = u"NO = %1    階層 = %2    ラベル = %3\r\n";
inline constexpr char16_t NodeImportTitle[] = u"ファイルインポート";
inline constexpr char16_t NodeExportTitle[] = u"ファイルアウトポート";
// The external editor: the note while it runs (%1 the program's name), its
// button, and an exchange file that could not be read back.
inline constexpr char16_t ExternalEditingNote[] =
    u"『 %1 』で編集中です。\n編集が済んだらエディタを閉じるか、「取り込む」を押してください。";
inline constexpr char16_t ExternalEditingTakeBack[] = u"取り込む(&T)";
inline constexpr char16_t ExchangeUnreadable[] =
    u"外部エディタのファイルを読み込めませんでした。テキストは元のままです。";
// Single-page text editing. TextReadFailed: %1 the file's path.
inline constexpr char16_t TextLoadTitle[] = u"テキストファイル読込";
inline constexpr char16_t TextSaveTitle[] = u"テキストファイル保存";
inline constexpr char16_t TextFilter[] = u"テキストファイル　(*.txt)";
inline constexpr char16_t UntitledText[] = u"Noame.txt";
inline constexpr char16_t TextReadFailed[] = u"%1 を読み込めませんでした。新しいページで始めます。";
} // namespace Msg

// ---- Main frame ------------------------------------------------------------
namespace Msg {
// Status bar pane 0 while no command prompt is shown.
inline constexpr char16_t Ready[] = u"準備完了";
// A recent-file entry: %1 its position from 1, %2 the path.
inline constexpr char16_t RecentFileEntry[] = u"&%1 %2";
// Toolbar customisation dialog.
inline constexpr char16_t CustomizeTitle[] = u"ツール バーのカスタマイズ";
inline constexpr char16_t CustomizeToolbar[] = u"ツール バー(&T):";
inline constexpr char16_t CustomizeCommands[] = u"コマンド(&C):";
inline constexpr char16_t CustomizeButtons[] = u"ボタン(&B):";
inline constexpr char16_t CustomizeAdd[] = u"追加(&A) →";
inline constexpr char16_t CustomizeRemove[] = u"← 削除(&R)";
inline constexpr char16_t CustomizeSeparator[] = u"区切り線(&S)";
inline constexpr char16_t CustomizeUp[] = u"上へ(&U)";
inline constexpr char16_t CustomizeDown[] = u"下へ(&D)";
inline constexpr char16_t CustomizeReset[] = u"元に戻す(&E)";
inline constexpr char16_t CustomizeSeparatorItem[] = u"―――― 区切り線 ――――";
} // namespace Msg

// ---- Editor pane -----------------------------------------------------------
namespace Msg {
// Status bar pane 1: the display mode (0 single page, 1 clear, 2 label).
inline constexpr char16_t ModeSinglePage[] = u"シングルモード";
inline constexpr char16_t ModeClear[] = u"クリアモード";
inline constexpr char16_t ModeLabel[] = u"ラベルモード";
// Panes 2 to 5. %1.. are whole numbers: characters; sheets; characters per
// line, lines per page, pages; row and column from 1.
inline constexpr char16_t PaneCharacters[] = u" 文字数 : %1 字";
inline constexpr char16_t PaneSheets[] = u" 原稿用紙換算 : %1 枚";
inline constexpr char16_t PanePages[] = u" 書式（ %1 字 : %2 行 ）: %3 頁";
inline constexpr char16_t PaneCursor[] = u"    %1 行 , %2 列";
// The editor's context menu (its copy entry is the main menu's).
inline constexpr char16_t EditMenuCut[] = u"切り取り(&T)\tCtrl+X";
inline constexpr char16_t EditMenuPaste[] = u"貼り付け(&P)\tCtrl+V";
inline constexpr char16_t EditMenuSelectAll[] = u"すべて選択(&L)\tCtrl+A";
// Find and replace dialogs (titles are the commands' tooltips; the
// direction buttons share the customisation dialog's 上へ/下へ texts).
inline constexpr char16_t FindWhat[] = u"検索する文字列(&N):";
inline constexpr char16_t ReplaceWith[] = u"置換後の文字列(&P):";
inline constexpr char16_t FindMatchCase[] = u"大文字と小文字を区別する(&C)";
inline constexpr char16_t FindDirection[] = u"方向";
inline constexpr char16_t FindNextButton[] = u"次を検索(&F)";
inline constexpr char16_t ReplaceButton[] = u"置換して次に(&R)";
inline constexpr char16_t ReplaceAllButton[] = u"すべて置換(&A)";
} // namespace Msg

// ---- Options dialog, text viewer, maintenance ------------------------------
namespace Msg {
inline constexpr char16_t OptionsTitle[] = u"Quillory 設定";
inline constexpr char16_t PageDir[] = u"フォルダ設定";
inline constexpr char16_t PageTree[] = u"ツリー";
inline constexpr char16_t PageEdit[] = u"エディタ";
inline constexpr char16_t PageFormat[] = u"書式指定";
inline constexpr char16_t PageAction[] = u"動作";
inline constexpr char16_t OptionsApply[] = u"適用(&A)";
// Folder page.
inline constexpr char16_t DirUserFolder[] = u"ユーザーフォルダ（『User』の表示）";
inline constexpr char16_t DirEditor[] = u"外部エディタ（実行ファイルを指定）";
inline constexpr char16_t DirApplication[] = u"外部アプリケーション（実行ファイルを指定）";
inline constexpr char16_t DirEncoding[] = u"外部エディタに受け渡しするテキストのエンコード";
inline constexpr char16_t DirBrowse[] = u"…";
inline constexpr char16_t DirEncodingShiftJis[] = u"Shft-JIS";
inline constexpr char16_t DirEncodingUtf8[] = u"UTF-8";
inline constexpr char16_t DirEncodingUtf16[] = u"UTF-16(LE)";
inline constexpr char16_t ChooseUserFolderTitle[] = u"Userフォルダの選択";
inline constexpr char16_t NoFolderChosen[] = u"フォルダは選択されませんでした";
inline constexpr char16_t ChooseEditorTitle[] = u"外部エディタの指定";
inline constexpr char16_t ChooseApplicationTitle[] = u"外部アプリケーションの指定";
inline constexpr char16_t ExecutableFilter[] = u"実行ファイル";
// Tree and editor pages.
inline constexpr char16_t FontName[] = u"フォント名";
inline constexpr char16_t FontSize[] = u"フォントサイズ";
inline constexpr char16_t EditMargin[] = u"左右マージン";
inline constexpr char16_t DisplayColours[] = u"表示色";
inline constexpr char16_t TextColourButton[] = u"文字色";
inline constexpr char16_t BackColourButton[] = u"背景色";
inline constexpr char16_t SampleLabel[] = u"表示見本";
inline constexpr char16_t SampleText[] = u"フォント色";
// Format page.
inline constexpr char16_t FormatManuscript[] = u"原稿用紙";
inline constexpr char16_t FormatUser[] = u"指定書式";
inline constexpr char16_t FormatCharsUnit[] = u"字";
inline constexpr char16_t FormatLinesUnit[] = u"行";
inline constexpr char16_t FormatNote[] = u"（注意）原稿用紙の設定は変更出来ません";
inline constexpr char16_t FormatNeedsPositive[] = u"指定書式の字数と行数には 1 以上の整数を入力してください。";
// Action page; the check box texts keep their leading space.
inline constexpr char16_t ActionGeneral[] = u"アプリケーション全般";
inline constexpr char16_t ActionTitleText[] = u" プログラム開始時に 『タイトル』 の説明文 を表示させる";
inline constexpr char16_t ActionLabelMode[] = u" 編集画面の 『ラベルモード』 をONにする";
inline constexpr char16_t ActionSaveMessage[] = u" ファイル上書き時の確認表示を行う";
inline constexpr char16_t ActionBackup[] = u" バックアップファイルを作成する";
inline constexpr char16_t ActionTreeExpand[] = u" 通常はツリーを展開表示させる";
inline constexpr char16_t ActionTextFiles[] = u"テキストファイル処理";
inline constexpr char16_t ActionTextPath[] = u" テキストの読込・書込パスを既定値に固定する";
inline constexpr char16_t ActionLabelName[] = u" ノードへの読み込み時、ノード名をファイル名で置きかえる";
inline constexpr char16_t ActionHeadings[] = u" 保存時に 『見出し』 を本文前に挿入する";
inline constexpr char16_t ActionHeadingGroup[] = u"『見出し』 への前・後挿入文字列";
inline constexpr char16_t ActionHeadingTop[] = u"前挿入";
inline constexpr char16_t ActionHeadingEnd[] = u"後挿入";
inline constexpr char16_t ActionHeadingNote1[] = u"（注） 改行は 『\\n』 で表します。見出し行だけの場合は";
inline constexpr char16_t ActionHeadingNote2[] = u"  『後挿入』  に改行を挿入して下さい";
// Text viewer.
inline constexpr char16_t ViewerClose[] = u"閉じる";
inline constexpr char16_t ShortcutListCaption[] = u"ショートカットキー一覧";
// Maintenance listings: %1 number, %2 level, %3 label.
inline constexpr char16_t ItemListLine[] = u"番号 = %1 / 階層 = %2 / %3\r\n";
inline constexpr char16_t ItemListCaption[] = u"ノード一覧";
inline constexpr char16_t BufferListCaption[] = u"バッファ一覧";
// The editor dump: the length without line breaks, one code unit.
inline constexpr char16_t DumpLength[] = u"N = %1";
} // namespace Msg

// ---- Text import and export, external application --------------------------
namespace Msg {
// Text import dialog: destinations in drop-down order, then the rename box.
inline constexpr char16_t ImportDialogTitle[] = u"テキストインポート";
inline constexpr char16_t TextFileFilter[] = u"テキストファイル　(*.txt)";
inline constexpr char16_t ImportToItem[] = u"読込先：選択ノード";
inline constexpr char16_t ImportToClipboard[] = u"読込先：クリップボード";
inline constexpr char16_t ImportRename[] = u"ラベルをファイル名で置き換える";
// Text export dialog: targets in drop-down order, then the two boxes.
inline constexpr char16_t ExportDialogTitle[] = u"テキストアウトポート";
inline constexpr char16_t ExportTargetItem[] = u"対象：選択ノード";
inline constexpr char16_t ExportTargetLevel[] = u"連結：指定階層ノード";
inline constexpr char16_t ExportTargetAll[] = u"連結：全てのノード";
inline constexpr char16_t ExportHeadings[] = u"見出しを挿入する";
inline constexpr char16_t ExportLaunch[] = u"外部アプリケーション起動";
inline constexpr char16_t ExportSinglePageQuestion[] = u"テキストファイルは単ページですが、ラベルを挿入しますか？";
inline constexpr char16_t ExportCancelled[] = u"保存を中止しました";
// %1 the file name, %2 sheets, %3 characters per line, %4 lines per page, %5 pages.
inline constexpr char16_t ExportLevelReport[] =
    u"『 %1 』 は\r\n原稿用紙　%2 枚\r\n所定書式用紙（%3字 × %4行）　%5 頁\r\nで出力されました。";
inline constexpr char16_t ExportAllReport[] =
    u"『 %1 』 は\r\n■原稿用紙換算(20字×20行) --- %2 頁\r\n■所定書式用紙(%3字×%4行) --- %5 頁\r\nで出力されました。";
// External application: the file dialog's title and kinds, and what is said
// when no program is set, when it cannot start (%1 the program) and while
// the program runs (%1 the program).
inline constexpr char16_t AppFileDialogTitle[] = u"アプリケーションに渡すファイルの選択";
inline constexpr char16_t AppFilterText[] = u"テキストファイル";
inline constexpr char16_t AppFilterCsv[] = u"階層付ＣＳＶファイル";
inline constexpr char16_t AppNotSet[] = u"外部アプリケーションが設定されていません。環境設定で指定して下さい。";
inline constexpr char16_t AppNotStarted[] = u"外部アプリケーション %1 を起動できませんでした。";
inline constexpr char16_t AppWaiting[] = u"外部アプリケーション %1 の終了を待っています。\r\n終了するまで編集はできません。";
// Crash recovery: %1 the document's file name, %2 when the copy was taken.
// Yes restores, No discards, Cancel keeps the copy for the next start.
inline constexpr char16_t RecoveryQuestion[] =
    u"前回正しく終了しなかったときの、保存されていない内容が残っています。\r\n"
    u"文書：%1\r\n最後に控えた時刻：%2\r\n\r\n"
    u"この内容を復元しますか？\r\n"
    u"［はい］復元する\r\n［いいえ］破棄する\r\n［キャンセル］残しておき、次の起動時にもう一度たずねる";
// %1 the copy that could not be read, %2 where it was put aside.
inline constexpr char16_t RecoveryDamaged[] =
    u"復元用の控え %1 は壊れているため復元できません。\r\n%2 として残しました。";
inline constexpr char16_t RecoveryWriteFailed[] =
    u"復元用の控えを書き込めませんでした。保存していない変更は、異常終了すると失われます。";
inline constexpr char16_t RecoveryUntitled[] = u"（名前なし）";
// The program's command line: --version (%1 the version) and --help.
inline constexpr char16_t ProgramVersion[] = u"quillory %1\n";
inline constexpr char16_t ProgramHelp[] =
    u"使い方: quillory [オプション] [ドキュメント]\n"
    u"\n"
    u"Quillory のウィンドウを開きます。ドキュメント (.qlo、階層付テキスト .txt、階層付CSV .csv)\n"
    u"を指定すると、それを開きます。指定しなければ、ユーザーフォルダの Data を使います。\n"
    u"ウィンドウごとに別のプロセスで、同じファイルを二つのウィンドウで開くこともできます。\n"
    u"\n"
    u"オプション:\n"
    u"  -h, --help          この説明を表示して終了します\n"
    u"      --version       バージョンを表示して終了します\n"
    u"      --screenshot PNG  ウィンドウを PNG に保存して、何も保存せずに終了します\n"
    u"  Qt の標準オプション (-platform など) も使えます。\n"
    u"\n"
    u"終了ステータス: 0 正常終了、1 起動できなかったとき\n";
} // namespace Msg
