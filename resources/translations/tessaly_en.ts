<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="QV_C_WARNING">
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message id="QV_C_OK">
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message id="QV_C_CANCEL">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="QV_C_SAVE">
        <source>Save…</source>
        <translation>Save…</translation>
    </message>
    <message id="QV_C_NOSAVE">
        <source>Don’t Save</source>
        <translation>Don’t Save</translation>
    </message>
    <message id="QV_ALTER_EXIT_INFO">
        <source>Your collage has changes that have not been exported. Save it as an image before closing?</source>
        <translation>Your collage has changes that have not been exported. Save it as an image before closing?</translation>
    </message>
    <message id="QV_SHARE_CONNECTING">
        <source>Connecting…</source>
        <translation>Connecting…</translation>
    </message>
    <message id="QV_SHARE_SUCCESS">
        <source>Your collage has been shared.</source>
        <translation>Your collage has been shared.</translation>
    </message>
    <message id="QV_SHARE_FAIL">
        <source>Your collage could not be shared. Please try again later.</source>
        <translation>Your collage could not be shared. Please try again later.</translation>
    </message>
    <message id="QV_SHARE_NOT_CONFIGURED">
        <source>Sharing to %1 is not set up on this computer. Set %2 in the settings file %3 to what the service gave you for this application, then start the application again.</source>
        <translation>Sharing to %1 is not set up on this computer. Set %2 in the settings file %3 to what the service gave you for this application, then start the application again.</translation>
    </message>
    <message id="QV_SHARE_NOT_STARTED">
        <source>The sign-in to %1 could not be started.</source>
        <translation>The sign-in to %1 could not be started.</translation>
    </message>
    <message id="QV_SHARE_DECLINED">
        <source>The sign-in to %1 was declined, so your collage was not shared.</source>
        <translation>The sign-in to %1 was declined, so your collage was not shared.</translation>
    </message>
    <message id="QV_ALTER_INTERNET_ERR">
        <source>The service could not be reached. Check your internet connection and try again.</source>
        <translation>The service could not be reached. Check your internet connection and try again.</translation>
    </message>
    <message id="QK_DELETE_TEMPLATE">
        <source>The open collage is made from this template. Delete the template anyway?</source>
        <translation>The open collage is made from this template. Delete the template anyway?</translation>
    </message>
    <message id="QK_DELETE_TEMPLATECATEGORY">
        <source>This category still holds templates. Delete the category anyway?</source>
        <translation>This category still holds templates. Delete the category anyway?</translation>
    </message>
    <message id="QK_DELETE_PHOTO">
        <source>Some of these photos are used in the open collage. Remove them anyway?</source>
        <translation>Some of these photos are used in the open collage. Remove them anyway?</translation>
    </message>
    <message id="QK_DELETE_MATERCATEGORY">
        <source>This category holds photos. Deleting it also removes them from your photo list. Delete the category anyway?</source>
        <translation>This category holds photos. Deleting it also removes them from your photo list. Delete the category anyway?</translation>
    </message>
    <message id="QK_EDITTOOLBAR_RIGHTROTATE">
        <source>Rotate Right</source>
        <translation>Rotate Right</translation>
    </message>
    <message id="QK_EDITTOOLBAR_LEFTROTATE">
        <source>Rotate Left</source>
        <translation>Rotate Left</translation>
    </message>
    <message id="QK_EDITTOOLBAR_FORWARD">
        <source>Bring Forward</source>
        <translation>Bring Forward</translation>
    </message>
    <message id="QK_EDITTOOLBAR_DOWN">
        <source>Send Backward</source>
        <translation>Send Backward</translation>
    </message>
    <message id="QK_EDITTOOLBAR_HFLIP">
        <source>Flip Horizontally</source>
        <translation>Flip Horizontally</translation>
    </message>
    <message id="QK_EDITTOOLBAR_VFLIP">
        <source>Flip Vertically</source>
        <translation>Flip Vertically</translation>
    </message>
    <message id="QK_EDITTOOLBAR_CLIP">
        <source>Adjust Photo in Frame</source>
        <translation>Adjust Photo in Frame</translation>
    </message>
    <message id="QK_EDITTOOLBAR_FONT">
        <source>Font</source>
        <translation>Font</translation>
    </message>
    <message id="QK_EDITTOOLBAR_FONTCOLOR">
        <source>Text Colour</source>
        <translation>Text Colour</translation>
    </message>
</context>
</TS>
