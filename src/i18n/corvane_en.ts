<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>GeneralSettingsView</name>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>字体选项</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>选择主窗口显示时使用的字体风格</source>
        <translation>The typeface of the main window</translation>
    </message>
    <message>
        <source>选择语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>语言设置将在应用重启后生效</source>
        <translation>Takes effect when Corvane starts again</translation>
    </message>
    <message>
        <source>开机启动</source>
        <translation>Launch at login</translation>
    </message>
    <message>
        <source>登录桌面后自动启动 </source>
        <translation>Start </translation>
    </message>
    <message>
        <source>，减少手动打开步骤</source>
        <translation> by itself when you log in to the desktop</translation>
    </message>
    <message>
        <source>试验通知</source>
        <translation>Test notice</translation>
    </message>
    <message>
        <source>手动触发一条测试通知，快速确认通知展示链路是否正常</source>
        <translation>Send a test notice to check that notices reach the island</translation>
    </message>
</context>
</TS>
