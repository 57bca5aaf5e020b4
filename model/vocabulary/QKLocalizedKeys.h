#pragma once

// Keys of the localised strings shared by the panels, the toolbar and the
// controller. The English texts live in resources/translations/tessaly_en.ts;
// look them up with QKLocalizedString().

// Alerts and their buttons.
inline constexpr char QV_C_WARNING[] = "QV_C_WARNING";
inline constexpr char QV_C_OK[] = "QV_C_OK";
inline constexpr char QV_C_CANCEL[] = "QV_C_CANCEL";

// The save question when the main window closes.
inline constexpr char QV_C_SAVE[] = "QV_C_SAVE";
inline constexpr char QV_C_NOSAVE[] = "QV_C_NOSAVE";
inline constexpr char QV_ALTER_EXIT_INFO[] = "QV_ALTER_EXIT_INFO";

// Sharing overlay and its alerts.
inline constexpr char QV_SHARE_CONNECTING[] = "QV_SHARE_CONNECTING";
inline constexpr char QV_SHARE_SUCCESS[] = "QV_SHARE_SUCCESS";
inline constexpr char QV_SHARE_FAIL[] = "QV_SHARE_FAIL";
inline constexpr char QV_ALTER_INTERNET_ERR[] = "QV_ALTER_INTERNET_ERR";

// Delete confirmations of the template and photo panels.
inline constexpr char QK_DELETE_TEMPLATE[] = "QK_DELETE_TEMPLATE";
inline constexpr char QK_DELETE_TEMPLATECATEGORY[] = "QK_DELETE_TEMPLATECATEGORY";
inline constexpr char QK_DELETE_PHOTO[] = "QK_DELETE_PHOTO";
inline constexpr char QK_DELETE_MATERCATEGORY[] = "QK_DELETE_MATERCATEGORY";

// Tooltips of the edit toolbar.
inline constexpr char QK_EDITTOOLBAR_RIGHTROTATE[] = "QK_EDITTOOLBAR_RIGHTROTATE";
inline constexpr char QK_EDITTOOLBAR_LEFTROTATE[] = "QK_EDITTOOLBAR_LEFTROTATE";
inline constexpr char QK_EDITTOOLBAR_FORWARD[] = "QK_EDITTOOLBAR_FORWARD";
inline constexpr char QK_EDITTOOLBAR_DOWN[] = "QK_EDITTOOLBAR_DOWN";
inline constexpr char QK_EDITTOOLBAR_HFLIP[] = "QK_EDITTOOLBAR_HFLIP";
inline constexpr char QK_EDITTOOLBAR_VFLIP[] = "QK_EDITTOOLBAR_VFLIP";
inline constexpr char QK_EDITTOOLBAR_CLIP[] = "QK_EDITTOOLBAR_CLIP";
inline constexpr char QK_EDITTOOLBAR_FONT[] = "QK_EDITTOOLBAR_FONT";
inline constexpr char QK_EDITTOOLBAR_FONTCOLOR[] = "QK_EDITTOOLBAR_FONTCOLOR";

// Every shared key, in the order above; the strings table carries a text for each.
inline constexpr const char* QKLocalizedKeys[] = {
    QV_C_WARNING, QV_C_OK, QV_C_CANCEL,
    QV_C_SAVE, QV_C_NOSAVE, QV_ALTER_EXIT_INFO,
    QV_SHARE_CONNECTING, QV_SHARE_SUCCESS, QV_SHARE_FAIL, QV_ALTER_INTERNET_ERR,
    QK_DELETE_TEMPLATE, QK_DELETE_TEMPLATECATEGORY, QK_DELETE_PHOTO, QK_DELETE_MATERCATEGORY,
    QK_EDITTOOLBAR_RIGHTROTATE, QK_EDITTOOLBAR_LEFTROTATE, QK_EDITTOOLBAR_FORWARD,
    QK_EDITTOOLBAR_DOWN, QK_EDITTOOLBAR_HFLIP, QK_EDITTOOLBAR_VFLIP, QK_EDITTOOLBAR_CLIP,
    QK_EDITTOOLBAR_FONT, QK_EDITTOOLBAR_FONTCOLOR,
};
