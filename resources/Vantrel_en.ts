<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>Localizable</name>
    <message>
        <source>Japanese language name</source>
        <translation>Japanese</translation>
    </message>
    <message>
        <source>First, allow window control. You need to turn on the permission yourself in System Settings.</source>
        <translation>First, allow window control. You need to turn on the permission yourself in your desktop's privacy settings.</translation>
    </message>
    <message>
        <source>Images are handled only in this Mac’s memory. Vantrel does not save or send them, or record audio.</source>
        <translation>Images are handled only in this computer’s memory. Vantrel does not save or send them, or record audio.</translation>
    </message>
    <message>
        <source>System Settings → Privacy &amp; Security → %1$@</source>
        <translation>Privacy settings → %1$@</translation>
    </message>
    <message>
        <source>Use the button below to request permission from macOS, then follow its instructions.</source>
        <translation>Use the button below to request permission from your desktop, then follow its instructions.</translation>
    </message>
    <message>
        <source>Use the button below to open System Settings.</source>
        <translation>Use the button below to open the privacy settings.</translation>
    </message>
    <message>
        <source>Turn on Vantrel in the list. Authenticate on your Mac if prompted.</source>
        <translation>Turn on Vantrel in the list. Authenticate if prompted.</translation>
    </message>
    <message>
        <source>Requests Screen Recording permission from macOS the first time. Complete the permission dialog yourself.</source>
        <translation>Requests Screen Recording permission from your desktop the first time. Complete the permission dialog yourself.</translation>
    </message>
    <message>
        <source>Turn on Vantrel in System Settings.</source>
        <translation>Turn on Vantrel in the privacy settings.</translation>
    </message>
    <message>
        <source>Depending on your macOS version, this may be called “Screen &amp; System Audio Recording”. Follow any “Quit &amp; Reopen” prompt. If permission is still not detected, quit Vantrel from its menu bar menu and reopen it.</source>
        <translation>Depending on your desktop, this may be called “Screen Capture” or “Screen Sharing”. If you are asked to restart Vantrel, do so. If permission is still not detected, quit Vantrel from its tray menu and start it again.</translation>
    </message>
    <message>
        <source>Click “Request to appear in the list” and follow the macOS instructions. If it is still missing, click “+” in System Settings and add the Vantrel.app you are running now.</source>
        <translation>Click “Request to appear in the list” and follow your desktop’s instructions. If it is still missing, click “+” in the privacy settings and add the Vantrel program you are running now.</translation>
    </message>
    <message>
        <source>Show this app in Finder</source>
        <translation>Show this program in the file manager</translation>
    </message>
    <message>
        <source>If several copies have the same name, choose the app shown in Finder.</source>
        <translation>If several copies have the same name, choose the program shown in the file manager.</translation>
    </message>
    <message>
        <source>When you return from System Settings, click “Check settings”.</source>
        <translation>When you return from the privacy settings, click “Check settings”.</translation>
    </message>
    <message>
        <source>Back to apps (Esc or ⌘[)</source>
        <translation>Back to apps (Esc or Super+[)</translation>
    </message>
    <message numerus="yes">
        <source>Returned %1$@ windows to their original displays. %2$@ remaining.</source>
        <translation>
            <numerusform>Returned %1$@ window to its original display. %2$@ remaining.</numerusform>
            <numerusform>Returned %1$@ windows to their original displays. %2$@ remaining.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Could not return %1$@ windows to their original displays. Please try again.</source>
        <translation>
            <numerusform>Could not return %1$@ window to its original display. Please try again.</numerusform>
            <numerusform>Could not return %1$@ windows to their original displays. Please try again.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Reconnect the original displays for %1$@ windows, then retry.</source>
        <translation>
            <numerusform>Reconnect the original display for %1$@ window, then retry.</numerusform>
            <numerusform>Reconnect the original displays for %1$@ windows, then retry.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Removed %1$@ closed windows from the list.</source>
        <translation>
            <numerusform>Removed %1$@ closed window from the list.</numerusform>
            <numerusform>Removed %1$@ closed windows from the list.</numerusform>
        </translation>
    </message>
    <message>
        <source>↑↓ Select   ↩ Show windows   esc Close</source>
        <translation>↑↓ Select   Enter Show windows   Esc Close</translation>
    </message>
    <message>
        <source>↑↓←→ Select   ↩ Bring here   esc Back</source>
        <translation>↑↓←→ Select   Enter Bring here   Esc Back</translation>
    </message>
    <message>
        <source>↑↓ Select   ↩ Bring here   esc Back</source>
        <translation>↑↓ Select   Enter Bring here   Esc Back</translation>
    </message>
    <message>
        <source>Press a number, or use ↑↓ and Return. The app list and pointer will appear on that display. Your choice is saved.</source>
        <translation>Press a number, or use ↑↓ and Enter. The app list and pointer will appear on that display. Your choice is saved.</translation>
    </message>
    <message>
        <source>Could not reopen this app. Open it from the Dock and try again.</source>
        <translation>Could not reopen this app. Open it from your desktop's app launcher and try again.</translation>
    </message>
    <message>
        <source>%1$@ is assigned to a macOS shortcut. Choose another combination.</source>
        <translation>%1$@ is assigned to a system shortcut. Choose another combination.</translation>
    </message>
    <message>
        <source>Follow Mac settings</source>
        <translation>Follow system language</translation>
    </message>
    <message>
        <source>Press a key with ⌘, ⌃, or ⌥. Both shortcuts are paused while recording.</source>
        <translation>Press a key with Super, Ctrl, or Alt. Both shortcuts are paused while recording.</translation>
    </message>
    <message>
        <source>Use this list if macOS handles a key before it can be recorded.</source>
        <translation>Use this list if your desktop handles a key before it can be recorded.</translation>
    </message>
    <message>
        <source>Combine ⌘, ⌃, or ⌥ with a letter, number, Space, arrow key, function key, or another supported key.</source>
        <translation>Combine Super, Ctrl, or Alt with a letter, number, Space, arrow key, function key, or another supported key.</translation>
    </message>
    <message>
        <source>Could not register this shortcut with macOS (%1$@). Check shortcuts in System Settings and other apps.</source>
        <translation>Could not register this shortcut with the X server (%1$@). Check the shortcuts of your window manager, desktop and other apps.</translation>
    </message>
    <message>
        <source>Could not open System Settings. Open Privacy &amp; Security from System Settings in the Apple menu.</source>
        <translation>Could not open the privacy settings. An X11 session has none: Vantrel needs no permission there.</translation>
    </message>
</context>
</TS>
