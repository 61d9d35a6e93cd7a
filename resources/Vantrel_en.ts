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
</context>
</TS>
