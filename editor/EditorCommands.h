#pragma once

/** The numbers of the window's commands, as handleCommandMessage receives them. A shortcut key
    runs its command directly; the button that does the same work shares the code path. */
namespace EditorCommand
{
    enum : int
    {
        toggleInfoPanel     = 65233,
        switchSlot          = 65234,
        toggleBypass        = 65235,
        copySlotToOther     = 65236,
        togglePresetBrowser = 65242,
        nextPreset          = 65243,
        previousPreset      = 65244,
        swallowKey          = 65245  // does nothing: the key is taken so the host never sees it
    };
}
