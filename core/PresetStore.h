#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

/** The outcome of saving a user preset. The editor picks its dialog from the code alone; the
    message is a diagnostic text.
    0 success; 1 the name is rejected or gives no user preset path; 2 the folder is missing and
    cannot be created; 3 no write access; 4 the temporary file cannot be opened; 5 writing the
    temporary file failed; 6 replacing the target failed or left no complete file; 7 the live
    state could not be turned into XML. */
struct PresetSaveResult
{
    int code = 0;
    juce::String message;
};

/** One factory preset: the name of its embedded data and its path under the preset root
    ("Bass/Bass Micro Shift.tov"). */
struct ShippedPreset
{
    const char* resourceName;
    const char* relativePath;
};

/** The 139 factory presets in shipped order ("Factory/Default.tov" last). */
extern const std::array<ShippedPreset, 139> shippedPresetTable;

/** Set by every synchronisation of the shipped presets: true when anything went wrong (a
    missing resource, a failed write, a stale file that could not be deleted, no usable preset
    folder). The preset browser turns it into a notice. */
extern std::atomic<bool> shippedPresetsFailed;

/** Becomes true at the first installation of the embedded presets in this process. The first
    installation restores every shipped file that differs from the module's data; later ones
    (more instances in the same host) only write files that are missing. */
extern std::atomic<bool> embeddedPresetsInstalled;

/** The presets on disk: the preset folders under the user's roaming application-data folder
    (tovrin/<product>/Presets with "Factory", "User" and the shipped category folders), the
    listing, resolving, loading and saving of presets, and the lock flag that keeps the live
    output level, mix, depth and tilt when a preset loads.

    Everything runs on the message thread; only loading and saving take the parameter state's
    lock, and only around copying and replacing the state. When the system gives no usable
    application-data folder the store works without a root: it creates nothing, lists nothing,
    resolves nothing and every save fails with code 2. */
class PresetStore
{
public:
    /** Builds the folders under the user's roaming application-data folder and installs and
        synchronises the shipped presets. */
    PresetStore (juce::AudioProcessorValueTreeState& state, const juce::String& folderName);

    /** The same under a given base folder instead of the user's (an empty File means there is
        no usable base folder). */
    PresetStore (juce::AudioProcessorValueTreeState& state, const juce::String& folderName, const juce::File& baseFolder);

    /** While true, loading a preset keeps the live level, mix, depth and tilt. */
    bool controlsLocked = true;

    /** Paths of all presets under the root ("Category/Name", no extension), sorted ignoring case.
        Files lying directly in the root are not presets. */
    juce::StringArray listPresets() const;

    /** The file of a preset path, or an empty File when the path cannot name a preset. A bare
        name (no "/") looks in the user folder, then in the factory folder, and must exist; any
        other path gives its file under the root whether or not it exists. */
    juce::File resolvePresetFile (const juce::String& presetPath) const;

    /** The file the user preset of a clean name (see sanitisePresetName) is saved to, whether
        or not it exists yet; an empty File when the name gives no file inside the user folder.
        Every question about a user preset's file asks here: the name is a plain file name, so
        a leading "~" never means a home folder. */
    juce::File userPresetFile (const juce::String& cleanName) const;

    /** Loads a preset file into the parameter state: missing parameters get their defaults,
        every value is made legal, the live bypass is kept, and with the lock on so are the live
        level, mix, depth and tilt. False, with nothing changed, when the file is missing,
        unreadable, not XML or not an OrvanelParams document. */
    bool loadPresetFile (const juce::File& file);

    /** Saves the live state as the user preset of this name, replacing one of the same name.
        presetPathOut becomes "User/<clean name>" on success and stays empty otherwise. */
    PresetSaveResult saveUserPreset (const juce::String& name, juce::String& presetPathOut);

    /** Makes sure the target's folder exists and that the target (or, when it does not exist
        yet, its folder) is writable: code 0, 2 or 3. */
    PresetSaveResult preparePresetTarget (const juce::File& file) const;

    /** Writes the live state to the file through a temporary file and checks the result:
        code 0 or 2 to 7. A failed write leaves an existing file untouched. */
    PresetSaveResult writePresetFile (const juce::File& file);

    /** Writes the embedded factory presets into the folders (see embeddedPresetsInstalled). */
    void installEmbeddedPresets();

    const juce::File& getRootFolder() const noexcept { return rootFolder; }
    const juce::File& getFactoryFolder() const noexcept { return factoryFolder; }
    const juce::File& getUserFolder() const noexcept { return userFolder; }

    /** False when there is no preset folder to work in. */
    bool hasRootFolder() const noexcept { return rootFolder != juce::File(); }

private:
    juce::AudioProcessorValueTreeState* state;
    juce::File rootFolder;
    juce::File factoryFolder;
    juce::File userFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetStore)
};

/** The extension of preset files. */
inline constexpr const char* presetFileExtension = ".tov";

/** The text trimmed, with "\" turned into "/", leading "/" removed and "//" collapsed. */
juce::String normaliseRelativePath (const juce::String& text);

/** True for a normalised path that a shipped preset may have: not empty, inside a folder, not a
    folder itself, no "..", no ":", and never in the "User" folder. */
bool isValidShippedPath (const juce::String& path);

/** Brings the shipped presets under the root in line with the list: rewrites files whose bytes
    differ from the embedded data, deletes files an earlier version shipped and this list no
    longer has (only when everything else succeeded), records the list in the marker file and
    sets shippedPresetsFailed. Never touches the "User" folder. */
void syncShippedPresets (const juce::File& rootFolder, const std::vector<ShippedPreset>& shippedList);

/** Writes the bytes to the target through a temporary file beside it; true when the target
    afterwards holds exactly that many bytes. */
bool writeFileAtomically (const juce::File& target, const void* data, size_t numBytes);

/** Checks a typed preset name: true with the cleaned name, or false with the reason. */
bool sanitisePresetName (const juce::String& name, juce::String& cleanName, juce::String& error);

/** True for the upper-case device names Windows reserves: CON, PRN, AUX, NUL, COM1-9, LPT1-9. */
bool isReservedDeviceName (const juce::String& upperCasedText);
