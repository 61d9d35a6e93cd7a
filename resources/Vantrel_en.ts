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
        <source>Back to apps (Esc or ⌘[)</source>
        <translation>Back to apps (Esc or Super+[)</translation>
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
