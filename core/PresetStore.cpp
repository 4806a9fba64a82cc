#include "core/PresetStore.h"

#include "core/EmbeddedResources.h"
#include "core/ParameterTrees.h"
#include "core/Platform.h"
#include "core/XmlReader.h"
#include "parameters/ParameterIds.h"

#include <cstring>
#include <optional>
#include <set>

std::atomic<bool> shippedPresetsFailed { false };
std::atomic<bool> embeddedPresetsInstalled { false };

namespace
{
    const char* const shippedPresetsMarkerName = ".tovrin-shipped-presets-v1.txt";
    const char* const userFolderName = "User";
    const juce::String presetExtension { presetFileExtension };
    const juce::String cannotUseName { "This preset name can't be used. Please choose another name." };

    /** Characters a preset name keeps; a longer name is cut. */
    constexpr int maxPresetNameLength = 36;

    // Hosts create instances on several threads; installation and synchronisation of the shared
    // folders must not interleave.
    juce::CriticalSection& shippedPresetsLock()
    {
        static juce::CriticalSection lock;
        return lock;
    }

    // Preset files are about 1.5 KB; anything far larger is not a preset.
    constexpr juce::int64 maxPresetFileBytes = (juce::int64) XmlReader::Limits::maxDocumentBytes;

    /** A temporary file beside the target that never looks like a preset (a crash must not
        leave something the preset list shows). */
    juce::File temporaryFileFor (const juce::File& target)
    {
        return target.getSiblingFile ("." + target.getFileName() + "." + juce::Uuid().toString().substring (0, 12) + ".tmp");
    }

    enum class WriteOutcome { written, openFailed, writeFailed, replaceFailed };

    /** Whether a write waits until the bytes are on the storage device. User presets do; the
        shipped presets are written in bulk at host scans, can always be written again from
        the module, and would otherwise cost one device flush per file. */
    enum class Durability { flushToDevice, leaveToSystem };

    /** Writes through a temporary file, checks that every byte reached the file (short writes
        go unreported by FileOutputStream) and then replaces the target. The temporary file is
        removed whatever happens. */
    WriteOutcome writeThroughTemporaryFile (const juce::File& target, const void* data, size_t numBytes, Durability durability)
    {
        juce::TemporaryFile temporary (target, temporaryFileFor (target));
        const auto& temporaryFile = temporary.getFile();

        {
            // The smallest buffer: the bytes go straight to the system, so the stream's status
            // tells whether the write worked.
            juce::FileOutputStream out (temporaryFile, 16);

            if (! out.openedOk())
                return WriteOutcome::openFailed;

            const auto wrote = out.write (data, numBytes);

            if (durability == Durability::flushToDevice)
                out.flush();

            if (! wrote || out.getStatus().failed())
                return WriteOutcome::writeFailed;
        }

        if (temporaryFile.getSize() != (juce::int64) numBytes)
            return WriteOutcome::writeFailed;

        if (! temporary.overwriteTargetFileWithTemporary())
            return WriteOutcome::replaceFailed;

        return WriteOutcome::written;
    }

    bool fileHoldsExactly (const juce::File& file, const void* data, size_t numBytes)
    {
        if (! file.existsAsFile() || file.getSize() != (juce::int64) numBytes)
            return false;

        juce::MemoryBlock onDisk;
        return file.loadFileAsData (onDisk)
            && onDisk.getSize() == numBytes
            && std::memcmp (onDisk.getData(), data, numBytes) == 0;
    }

    /** The embedded bytes of a shipped preset: by resource name, or else by the file name the
        resource was made from. */
    const char* findShippedData (const juce::String& resourceName, int& size)
    {
        if (const auto* data = getNamedResource (resourceName.toRawUTF8(), size))
            return data;

        for (int i = 0; i < numEmbeddedResources; ++i)
            if (resourceName.equalsIgnoreCase (resourceFileNames[i]))
                return getNamedResource (resourceNames[i], size);

        size = 0;
        return nullptr;
    }

    juce::String collapseSlashes (juce::String text)
    {
        while (text.contains ("//"))
            text = text.replace ("//", "/");
        return text;
    }

    juce::String removeLeadingSlashes (const juce::String& text)
    {
        int start = 0;
        while (start < text.length() && text[start] == '/')
            ++start;
        return text.substring (start);
    }

    juce::String withoutPresetExtension (juce::String text)
    {
        if (text.endsWithIgnoreCase (presetExtension))
            text = text.dropLastCharacters (presetExtension.length()).trim();
        return text;
    }

    /** The file at a relative path under a folder. JUCE reads a leading "~" as the home folder
        on Linux and macOS; after "./", which JUCE drops, every path means a file under the
        folder on every system. */
    juce::File childOf (const juce::File& folder, const juce::String& relativePath)
    {
        return folder.getChildFile ("./" + relativePath);
    }

    juce::File baseFolderOrNothing (const juce::File& base)
    {
        const auto path = base.getFullPathName();
        return path.isNotEmpty() && juce::File::isAbsolutePath (path) ? base : juce::File();
    }
}

//==============================================================================
PresetStore::PresetStore (juce::AudioProcessorValueTreeState& stateToUse, const juce::String& folderName)
    : PresetStore (stateToUse, folderName, Platform::getRoamingAppDataFolder())
{
}

PresetStore::PresetStore (juce::AudioProcessorValueTreeState& stateToUse, const juce::String& folderName, const juce::File& baseFolder)
    : state (&stateToUse)
{
    // Without a usable base folder nothing is created anywhere: JUCE would otherwise resolve
    // the folders against the filesystem root.
    if (const auto base = baseFolderOrNothing (baseFolder); base != juce::File())
    {
        rootFolder = base.getChildFile ("tovrin").getChildFile (folderName).getChildFile ("Presets");
        factoryFolder = rootFolder.getChildFile ("Factory");
        userFolder = rootFolder.getChildFile (userFolderName);

        rootFolder.createDirectory();
        factoryFolder.createDirectory();
        userFolder.createDirectory();
    }

    const juce::ScopedLock lock (shippedPresetsLock());
    installEmbeddedPresets();
    syncShippedPresets (rootFolder, std::vector<ShippedPreset> (shippedPresetTable.begin(), shippedPresetTable.end()));
}

//==============================================================================
juce::StringArray PresetStore::listPresets() const
{
    juce::StringArray paths;

    if (! hasRootFolder() || ! rootFolder.isDirectory())
        return paths;

    for (const auto& file : rootFolder.findChildFiles (juce::File::findFiles, true, "*" + presetExtension,
                                                       juce::File::FollowSymlinks::noCycles))
    {
        auto path = file.getRelativePathFrom (rootFolder).replaceCharacter ('\\', '/');

        if (const auto extension = path.lastIndexOf (presetExtension); extension >= 0)
            path = path.substring (0, extension);

        // Only what loads is listed: a name that resolving reads differently (blanks at its
        // ends, "..", ":") would be shown and then fall back when picked.
        if (path.isNotEmpty() && path.containsChar ('/') && resolvePresetFile (path) == file)
            paths.add (path);
    }

    paths.sort (true);
    return paths;
}

juce::File PresetStore::resolvePresetFile (const juce::String& presetPath) const
{
    if (! hasRootFolder())
        return {};

    auto text = withoutPresetExtension (presetPath.trim().replaceCharacter ('\\', '/'));
    text = collapseSlashes (removeLeadingSlashes (text));

    if (text.isEmpty() || text.contains ("..") || text.containsChar (':'))
        return {};

    if (! text.containsChar ('/'))
    {
        // A bare name is a user preset or else a factory preset, never something elsewhere.
        for (const auto& folder : { userFolder, factoryFolder })
        {
            const auto file = childOf (folder, text + presetExtension);

            if (file.isAChildOf (folder) && file.existsAsFile())
                return file;
        }

        return {};
    }

    const auto file = childOf (rootFolder, text + presetExtension);
    return file.isAChildOf (rootFolder) ? file : juce::File();
}

juce::File PresetStore::userPresetFile (const juce::String& cleanName) const
{
    const auto file = resolvePresetFile (juce::String (userFolderName) + "/" + cleanName);
    return file != juce::File() && file.isAChildOf (userFolder) ? file : juce::File();
}

//==============================================================================
bool PresetStore::loadPresetFile (const juce::File& file)
{
    if (state == nullptr || ! file.existsAsFile() || file.getSize() > maxPresetFileBytes)
        return false;

    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
        return false;

    const auto xml = XmlReader::parse (bytes.getData(), bytes.getSize());

    if (xml == nullptr || ! xml->hasTagName (state->state.getType().toString()))
        return false;

    auto loaded = repairParamTree (*state, valueTreeFromXml (*xml), ParamTreeUse::preset);

    if (! loaded.isValid())
        return false;

    const auto live = state->copyState();

    if (controlsLocked)
        for (const auto* id : { ID::level, ID::mix, ID::depth, ID::tilt })
            copyParamChild (live, loaded, id);

    // A preset never switches the bypass: keeping the live value spares the host a bypass
    // automation event and the listener a blip.
    copyParamChild (live, loaded, ID::bypassOn);

    state->replaceState (loaded);
    return true;
}

//==============================================================================
PresetSaveResult PresetStore::saveUserPreset (const juce::String& name, juce::String& presetPathOut)
{
    presetPathOut = {};

    juce::String cleanName, error;

    if (! sanitisePresetName (name, cleanName, error))
        return { 1, error.isNotEmpty() ? error : cannotUseName };

    if (! hasRootFolder())
        return { 2, "Failed to create preset parent directory." };

    const auto path = juce::String (userFolderName) + "/" + cleanName;
    const auto file = userPresetFile (cleanName);

    if (file == juce::File())
        return { 1, "Invalid user preset path." };

    if (const auto result = writePresetFile (file); result.code != 0)
        return result;

    if (! file.existsAsFile() || file.getSize() <= 0)
        return { 6, "We couldn't save your preset. Please try again." };

    presetPathOut = path;
    return {};
}

PresetSaveResult PresetStore::preparePresetTarget (const juce::File& file) const
{
    const auto parent = file.getParentDirectory();

    if (! parent.isDirectory() && ! parent.createDirectory())
        return { 2, "Failed to create preset parent directory." };

    const auto writable = file.existsAsFile() ? file.hasWriteAccess() : parent.hasWriteAccess();
    return writable ? PresetSaveResult {} : PresetSaveResult { 3, "Write access denied for preset target." };
}

PresetSaveResult PresetStore::writePresetFile (const juce::File& file)
{
    if (file == juce::File())
        return { 2, "Failed to create preset parent directory." };

    if (const auto prepared = preparePresetTarget (file); prepared.code != 0)
        return prepared;

    const auto tree = repairParamTree (*state, state->copyState(), ParamTreeUse::preset);
    const auto xml = tree.createXml();

    if (xml == nullptr)
        return { 7, "Could not serialise preset state." };

    juce::MemoryOutputStream text;
    xml->writeTo (text);

    switch (writeThroughTemporaryFile (file, text.getData(), text.getDataSize(), Durability::flushToDevice))
    {
        case WriteOutcome::openFailed:    return { 4, "Failed to open temporary preset file." };
        case WriteOutcome::writeFailed:   return { 5, "Failed while writing temporary preset file." };
        case WriteOutcome::replaceFailed: return { 6, "Failed to replace preset target with temporary file." };
        case WriteOutcome::written:       break;
    }

    if (! fileHoldsExactly (file, text.getData(), text.getDataSize()))
        return { 6, "Preset file missing after commit." };

    return {};
}

//==============================================================================
void PresetStore::installEmbeddedPresets()
{
    const juce::ScopedLock lock (shippedPresetsLock());

    bool expected = false;
    const auto first = embeddedPresetsInstalled.compare_exchange_strong (expected, true);

    if (! hasRootFolder())
        return;

    if (! rootFolder.isDirectory() && ! rootFolder.createDirectory())
        return;

    for (const auto& folder : { factoryFolder, userFolder })
        if (! folder.isDirectory())
            folder.createDirectory();

    for (const auto& shipped : shippedPresetTable)
    {
        int size = 0;
        const auto* data = getNamedResource (shipped.resourceName, size);

        if (data == nullptr || size <= 0)
            continue;

        const auto target = rootFolder.getChildFile (shipped.relativePath);

        if (! target.isAChildOf (rootFolder))
            continue;

        if (target.existsAsFile())
        {
            // Later instances leave files on disk alone; the first restores what differs, and
            // a file that already matches is not written again.
            if (! first || fileHoldsExactly (target, data, (size_t) size))
                continue;
        }

        const auto parent = target.getParentDirectory();

        if (! parent.isDirectory() && ! parent.createDirectory())
            continue;

        if (! (target.existsAsFile() ? target.hasWriteAccess() : parent.hasWriteAccess()))
            continue;

        writeThroughTemporaryFile (target, data, (size_t) size, Durability::leaveToSystem);
    }
}

//==============================================================================
namespace
{
    /** What one synchronisation found; any count above 0 keeps the marker and the stale files. */
    struct SyncOutcome
    {
        int missing = 0, failed = 0, deletionFailures = 0;
        bool markerWritten = false;

        bool anyFailure() const noexcept
        {
            return missing > 0 || failed > 0 || deletionFailures > 0 || ! markerWritten;
        }
    };

    /** Writes one shipped preset where its bytes differ from the embedded ones; the path is
        added to the new list whenever it is valid. */
    void syncShippedFile (const juce::File& rootFolder, const ShippedPreset& shipped,
                          juce::StringArray& newList, SyncOutcome& outcome)
    {
        const auto path = normaliseRelativePath (juce::CharPointer_UTF8 (shipped.relativePath));

        if (! isValidShippedPath (path))
        {
            ++outcome.failed;
            return;
        }

        newList.addIfNotAlreadyThere (path);

        int size = 0;
        const auto* data = findShippedData (juce::CharPointer_UTF8 (shipped.resourceName), size);

        if (data == nullptr || size < 1)
        {
            ++outcome.missing;
            return;
        }

        const auto target = rootFolder.getChildFile (path);

        if (! target.isAChildOf (rootFolder))
        {
            ++outcome.failed;
            return;
        }

        if (fileHoldsExactly (target, data, (size_t) size))
            return;

        const auto parent = target.getParentDirectory();

        if (! parent.isDirectory())
            parent.createDirectory();

        if (! parent.isDirectory() || ! parent.hasWriteAccess()
            || ! writeFileAtomically (target, data, (size_t) size)
            || ! fileHoldsExactly (target, data, (size_t) size))
        {
            ++outcome.failed;
        }
    }

    /** Which files a stale marker line may delete, decided on the file it resolves to, not on
        its text: only a plain file inside one of the shipped category folders that is not a
        shipped preset itself. Folders and files are told apart by their identity on disk, so
        that no spelling the system maps to another one ("./User", or "User.", "User " and
        "USER" on Windows) and no link leads into the User folder or out of the shipped
        folders. */
    class StaleFileRule
    {
    public:
        StaleFileRule (const juce::File& root, const juce::StringArray& shippedPaths)
            : rootFolder (root),
              rootId (root.getFileIdentifier()),
              userId (root.getChildFile (userFolderName).getFileIdentifier())
        {
            for (const auto& path : shippedPaths)
            {
                const auto category = childOf (rootFolder, path.upToFirstOccurrenceOf ("/", false, false));

                if (category.isDirectory() && ! category.isSymbolicLink())
                    if (const auto id = category.getFileIdentifier(); id != 0 && id != userId && id != rootId)
                        categoryIds.insert (id);

                if (const auto id = childOf (rootFolder, path).getFileIdentifier(); id != 0)
                    shippedFileIds.insert (id);
            }
        }

        bool mayDelete (const juce::File& file) const
        {
            if (! file.existsAsFile() || file.isSymbolicLink() || ! file.isAChildOf (rootFolder))
                return false;

            if (const auto id = file.getFileIdentifier(); id == 0 || shippedFileIds.count (id) > 0)
                return false;

            // Up from the file to the folder that sits in the root, which must be a shipped
            // category; a file lying in the root itself is never a stale preset.
            for (auto folder = file.getParentDirectory(); folder != rootFolder; folder = folder.getParentDirectory())
            {
                const auto id = folder.getFileIdentifier();

                if (id == 0 || id == rootId || id == userId || folder.isSymbolicLink())
                    return false;

                if (folder.getParentDirectory() == rootFolder)
                    return categoryIds.count (id) > 0;
            }

            return false;
        }

    private:
        juce::File rootFolder;
        juce::uint64 rootId = 0, userId = 0;
        std::set<juce::uint64> categoryIds, shippedFileIds;
    };

    /** Deletes the files an earlier version shipped and this one no longer does (see
        StaleFileRule). Returns the number of failed deletions. */
    int removeStaleShippedFiles (const juce::File& rootFolder, const juce::StringArray& oldList, const juce::StringArray& newList)
    {
        std::optional<StaleFileRule> rule;  // looked up on disk only when a line is stale
        int failures = 0;

        for (const auto& line : oldList)
        {
            const auto path = normaliseRelativePath (line);

            if (! isValidShippedPath (path) || newList.contains (path))
                continue;

            if (! rule.has_value())
                rule.emplace (rootFolder, newList);

            const auto stale = childOf (rootFolder, path);

            if (rule->mayDelete (stale) && ! stale.deleteFile())
                ++failures;
        }

        return failures;
    }

    /** The marker lists the shipped paths in natural order, one per line, each ended by LF. */
    bool writeShippedMarker (const juce::File& marker, juce::StringArray newList)
    {
        newList.sortNatural();
        auto text = newList.joinIntoString ("\n");
        if (! newList.isEmpty())
            text << "\n";

        const auto bytes = text.toUTF8();
        const auto numBytes = bytes.sizeInBytes() - 1;

        // An unchanged marker is not written again, so a fully installed folder sees no writes.
        return fileHoldsExactly (marker, bytes.getAddress(), numBytes)
            || writeFileAtomically (marker, bytes.getAddress(), numBytes);
    }
}

void syncShippedPresets (const juce::File& rootFolder, const std::vector<ShippedPreset>& shippedList)
{
    const juce::ScopedLock lock (shippedPresetsLock());

    SyncOutcome outcome;

    // Whatever way this function is left, the flag reports what was found so far.
    struct PublishOutcome
    {
        const SyncOutcome& outcome;
        ~PublishOutcome() { shippedPresetsFailed = outcome.anyFailure(); }
    } publish { outcome };

    if (rootFolder == juce::File())
        return;

    if (! rootFolder.isDirectory())
        rootFolder.createDirectory();

    if (! rootFolder.isDirectory() || ! rootFolder.hasWriteAccess())
        return;

    const auto marker = rootFolder.getChildFile (shippedPresetsMarkerName);

    juce::StringArray oldList;
    if (marker.existsAsFile())
        oldList.addLines (marker.loadFileAsString());

    juce::StringArray newList;

    for (const auto& shipped : shippedList)
        syncShippedFile (rootFolder, shipped, newList, outcome);

    if (outcome.missing > 0 || outcome.failed > 0)
        return;

    outcome.deletionFailures = removeStaleShippedFiles (rootFolder, oldList, newList);

    if (outcome.deletionFailures > 0)
        return;

    outcome.markerWritten = writeShippedMarker (marker, newList);

    if (! outcome.markerWritten)
        ++outcome.failed;
}

bool writeFileAtomically (const juce::File& target, const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0 || target == juce::File())
        return false;

    const auto parent = target.getParentDirectory();

    if (! parent.isDirectory())
        parent.createDirectory();

    if (! parent.isDirectory() || ! parent.hasWriteAccess())
        return false;

    return writeThroughTemporaryFile (target, data, numBytes, Durability::leaveToSystem) == WriteOutcome::written
        && target.existsAsFile()
        && target.getSize() == (juce::int64) numBytes;
}

//==============================================================================
juce::String normaliseRelativePath (const juce::String& text)
{
    return collapseSlashes (removeLeadingSlashes (text.trim().replaceCharacter ('\\', '/')));
}

bool isValidShippedPath (const juce::String& path)
{
    return path.isNotEmpty()
        && path.containsChar ('/')
        && ! path.endsWithChar ('/')
        && ! path.contains ("..")
        && ! path.containsChar (':')
        && ! path.startsWithIgnoreCase (juce::String (userFolderName) + "/");
}

//==============================================================================
bool isReservedDeviceName (const juce::String& text)
{
    if (text == "CON" || text == "PRN" || text == "AUX" || text == "NUL")
        return true;

    return text.length() == 4
        && (text.startsWith ("COM") || text.startsWith ("LPT"))
        && text[3] >= '1' && text[3] <= '9';
}

bool sanitisePresetName (const juce::String& name, juce::String& cleanName, juce::String& error)
{
    cleanName = {};
    error = {};

    auto text = name.trim();

    if (text.isEmpty())
    {
        error = "Preset name cannot be empty.";
        return false;
    }

    text = withoutPresetExtension (text);

    juce::String replaced;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const auto forbidden = c < 32 || c == 127 || juce::String ("\"*/:<>?\\|").containsChar (c);
        replaced += forbidden ? juce::juce_wchar (' ') : c;
    }
    text = replaced;

    while (text.contains ("  "))
        text = text.replace ("  ", " ");

    auto trimAndDropTrailingDots = [] (juce::String s)
    {
        s = s.trim();
        while (s.isNotEmpty() && s.endsWithChar ('.'))
            s = s.dropLastCharacters (1).trim();
        return s;
    };

    auto isDeviceName = [trimAndDropTrailingDots] (const juce::String& s)
    {
        // Windows ignores blanks and dots at the end of a name, so "CON .x" is the device too.
        const auto beforeFirstDot = s.toUpperCase().upToFirstOccurrenceOf (".", false, false);
        return isReservedDeviceName (trimAndDropTrailingDots (beforeFirstDot));
    };

    text = trimAndDropTrailingDots (text);

    if (text.isEmpty() || isDeviceName (text))
    {
        error = cannotUseName;
        return false;
    }

    // What is judged next is the name as it will be saved: a long name loses its tail first, so
    // a ".." in the part that is cut away never refuses it.
    if (text.length() > maxPresetNameLength)
        text = trimAndDropTrailingDots (text.substring (0, maxPresetNameLength));

    // ".." anywhere would lead out of the User folder, which resolving refuses; the name rule
    // refuses it first so that the dialog and the store give the same answer.
    if (text.isEmpty() || text.contains ("..") || isDeviceName (text))
    {
        error = cannotUseName;
        return false;
    }

    cleanName = text;
    return true;
}
