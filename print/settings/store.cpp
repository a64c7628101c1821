/*
 * Loads and saves the program options and the list of print formats through a KeyStore, which is
 * either the folder tree that stands in for the registry or the TXP.ini file. LoadSettings uses
 * the key tree when its TXP root exists and otherwise reads TXP.ini. It then reads the Options
 * key, clamping numbers into range, and reads one Setting<n> key per format up to the stored
 * SetNum. SaveSettings picks the store from options.Reg and writes Options and the formats, and
 * after an INI save it erases the key-tree copy. Stored text is CP932 and program text is UTF-8,
 * and the two conversion functions handle the change at the boundary. Changes reach disk only when
 * a key is closed; for TXP.ini that happens only when the root is closed.
 */
#include "print/settings/store.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <system_error>

#include "print/settings/store_keys.h"

namespace txp {

namespace fs = std::filesystem;

namespace {

// Byte limits of stored texts, including the terminator of their stored form.
constexpr std::size_t kPathBytes = 261;      // Editor, CurDir
constexpr std::size_t kPrinterNameBytes = 64;
// Deleting stale Setting<n> keys stops here (and a stored SetNum is not followed further).
constexpr int kMaxSettingKeys = 998;

const char kRootKey[] = "TXP";
const char kOptionsKey[] = "TXP\\Options";

// For example, SettingKey(3) gives TXP\Options\Setting3. RegistryStore splits the backslashes into
// nested folders, while IniStore uses the whole string as a section name.
std::string SettingKey(int index) { return std::string(kOptionsKey) + "\\Setting" + std::to_string(index); }

// Converts in one iconv pass into a buffer of 4 bytes per input byte plus 4. Only the bytes
// actually produced are kept.
std::string Convert(const char* to, const char* from, const std::string& in) {
  iconv_t cd = iconv_open(to, from);
  // When the encoding pair cannot be opened the result is empty, so the text reads as empty rather
  // than as unconverted bytes.
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(in.size() * 4 + 4, '\0');
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char* dst = out.data();
  std::size_t dst_left = out.size();
  while (src_left > 0) {
    // Any return other than (size_t)-1 means all remaining input was converted, so the loop ends.
    if (iconv(cd, &src, &src_left, &dst, &dst_left) != static_cast<std::size_t>(-1)) break;
    if (errno == EILSEQ) {  // a byte that does not convert is dropped
      ++src;
      --src_left;
    } else {
      break;  // EINVAL: an incomplete character at the end; E2BIG cannot happen
    }
  }
  iconv_close(cd);
  // dst_left is the unused tail of the buffer, so shrinking by it leaves exactly the converted
  // bytes.
  out.resize(out.size() - dst_left);
  return out;
}

// The same lead-byte ranges decide in EncodeStoreValue whether the following byte is escaped
// together with the lead byte.
bool IsCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Cuts CP932 text to at most limit bytes without splitting a double-byte character.
std::string CutCp932(std::string text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // Walks whole characters and stops before the first one that would pass the limit. With "a", a
  // double-byte character and "b" (4 bytes) and a limit of 2: "a" brings i to 1, the next step
  // needs 1+2 > 2, so the result is "a". A lead byte with nothing after it is still counted as 2
  // bytes.
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t step = IsCp932Lead(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  text.resize(i);
  return text;
}

// A value that is missing or stored with another type leaves field as it was, so the caller's
// default stays.
void ReadNumberInto(const KeyRecord& key, const char* name, int32_t& field) {
  if (auto v = ReadNumber(key, name)) field = *v;
}

// A stored number within lo..hi: a hand-edited file may hold anything, and a value beyond
// what the program can draw (a window of millions of pixels, margins of kilometres) would
// overflow the arithmetic that follows.
void ReadNumberInto(const KeyRecord& key, const char* name, int32_t& field, int32_t lo, int32_t hi) {
  if (auto v = ReadNumber(key, name)) field = std::clamp(*v, lo, hi);
}

// Only the value member is read and clamped; the other members of the RangedValue keep what the
// caller set.
void ReadRangedInto(const KeyRecord& key, const char* name, RangedValue& field, int32_t lo, int32_t hi) {
  ReadNumberInto(key, name, field.value, lo, hi);
}

// ReadText decodes at most max_bytes - 1 CP932 bytes. The UTF-8 result after conversion can be
// longer in bytes than that.
void ReadTextInto(const KeyRecord& key, const char* name, std::size_t max_bytes, std::string& field) {
  if (auto v = ReadText(key, name, max_bytes)) field = Utf8FromStoreText(*v);
}

// set_num and cur_set are outputs. They are left unchanged when absent, and when present they are
// clamped to 0..kMaxSettingKeys.
void ReadOptions(const KeyRecord& key, ProgramOptions& options, int32_t& set_num, int32_t& cur_set) {
  if (auto zoom = ReadNumber(key, "ZoomSize")) {
    options.ZoomSize = *zoom;
    // A stored 2 becomes 110 - 20 = 90 percent, and 0..8 map to 110..30. Any other value is taken
    // as a percent as it stands, so a stored 9 stays 9 and is then clamped up to 10.
    if (*zoom >= 0 && *zoom < 9) options.ZoomSize = 110 - *zoom * 10;  // old zoom steps
    options.ZoomSize = std::clamp(options.ZoomSize, kStoredZoomMin, kStoredZoomMax);
  }
  ReadNumberInto(key, "AutoSizing", options.AutoSizing);
  ReadNumberInto(key, "DrawMargin", options.DrawMargin);
  // The value is stored as a signed 32-bit number and reinterpreted here as unsigned. SaveSettings
  // applies the opposite cast, so the bit pattern survives a round trip.
  if (auto v = ReadNumber(key, "BackColor")) options.BackColor = static_cast<uint32_t>(*v);
  ReadNumberInto(key, "WinWidth", options.WinWidth, kStoredWindowMin, kStoredWindowMax);
  ReadNumberInto(key, "WinHeight", options.WinHeight, kStoredWindowMin, kStoredWindowMax);
  ReadTextInto(key, "Editor", kPathBytes, options.Editor);
  ReadNumberInto(key, "AutoReload", options.AutoReload);
  ReadTextInto(key, "CurDir", kPathBytes, options.CurDir);
  ReadNumberInto(key, "SetNum", set_num, 0, kMaxSettingKeys);
  ReadNumberInto(key, "CurSet", cur_set, 0, kMaxSettingKeys);
  ReadNumberInto(key, "Reg", options.Reg);
}

PrintFormat ReadFormat(const KeyRecord& key, const PrintFormat& defaults, const PrinterNames& printers) {
  // Starting from defaults means every value absent from the key keeps the default built for the
  // default printer.
  PrintFormat f = defaults;
  ReadTextInto(key, "SetName", kSetNameBytes, f.SetName);
  ReadNumberInto(key, "Default", f.Default);
  // The printer changes only when a name is stored and a lookup function is given. The name is
  // converted to UTF-8 before the lookup.
  if (auto name = ReadText(key, "PrinterName", kPrinterNameBytes); name && printers.index_by_name)
    f.printer = printers.index_by_name(Utf8FromStoreText(*name));
  if (auto bytes = ReadBinary(key, "PaperSize", 2)) {
    // b yields 0 past the decoded length, so a single stored byte reads as the low byte with a
    // zero high byte.
    auto b = [&](std::size_t i) { return i < bytes->size() ? static_cast<unsigned char>((*bytes)[i]) : 0u; };
    // Low byte first: bytes 0x09 0x00 give 9, and 0xFF 0xFF give -1 as int16_t.
    f.PaperSize = static_cast<int16_t>(b(0) | (b(1) << 8));
  }
  ReadTextInto(key, "PaperName", kPaperNameBytes, f.PaperName);
  ReadNumberInto(key, "PaperDir", f.PaperDir, 0, 1);
  ReadRangedInto(key, "LeftMgnMm", f.LeftMgnMm, 0, kStoredMarginMaxMm);
  ReadRangedInto(key, "RightMgnMm", f.RightMgnMm, 0, kStoredMarginMaxMm);
  ReadRangedInto(key, "TopMgnMm", f.TopMgnMm, 0, kStoredMarginMaxMm);
  ReadRangedInto(key, "BottomMgnMm", f.BottomMgnMm, 0, kStoredMarginMaxMm);
  ReadRangedInto(key, "Width", f.Width, 5, 300);
  ReadRangedInto(key, "Height", f.Height, 5, 300);
  ReadNumberInto(key, "FontPoint", f.FontPoint, 6, 100);
  ReadTextInto(key, "FontName", kFontNameBytes, f.FontName);
  ReadNumberInto(key, "FontStyle", f.FontStyle);
  // Only the first byte is used. An empty binary value leaves the default in place.
  if (auto v = ReadBinary(key, "FontCharSet", 1); v && !v->empty()) f.FontCharSet = static_cast<uint8_t>((*v)[0]);
  if (auto v = ReadBinary(key, "FontPitch", 1); v && !v->empty()) f.FontPitch = static_cast<uint8_t>((*v)[0]);
  ReadRangedInto(key, "KeisenThin", f.KeisenThin, 1, 20);
  ReadRangedInto(key, "KeisenBold", f.KeisenBold, 1, 20);
  ReadRangedInto(key, "UnderLine", f.UnderLine, 1, 20);
  ReadRangedInto(key, "TabSize", f.TabSize, 2, 32);
  ReadNumberInto(key, "PagePrn", f.PagePrn);
  ReadRangedInto(key, "PageMargin", f.PageMargin, 1, 20);
  ReadRangedInto(key, "PageStart", f.PageStart, 1, 9999);
  ReadNumberInto(key, "YenCmd", f.YenCmd);
  return f;
}

// max_bytes counts a terminator, so at most max_bytes - 1 bytes are stored: kPathBytes 261 allows
// 260. max_bytes must not be 0.
void WriteTextValue(KeyRecord& key, const char* name, const std::string& utf8, std::size_t max_bytes) {
  WriteText(key, name, StoreTextFromUtf8(utf8, max_bytes - 1));
}

// Writes the same names and encodings that ReadFormat reads, with values as they stand; clamping
// happens only when they are read back.
void WriteFormat(KeyRecord& key, const PrintFormat& f, const PrinterNames& printers) {
  WriteTextValue(key, "SetName", f.SetName, kSetNameBytes);
  WriteNumber(key, "Default", f.Default);
  // Without name_of an empty name is stored, and reading it back passes an empty name to
  // index_by_name.
  WriteTextValue(key, "PrinterName", printers.name_of ? printers.name_of(f.printer) : std::string(), kPrinterNameBytes);
  const uint16_t paper = static_cast<uint16_t>(f.PaperSize);
  // Low byte first, matching ReadFormat: -1 is stored as 0xFF 0xFF.
  WriteBinary(key, "PaperSize", std::string{static_cast<char>(paper & 0xFF), static_cast<char>(paper >> 8)});
  WriteTextValue(key, "PaperName", f.PaperName, kPaperNameBytes);
  WriteNumber(key, "PaperDir", f.PaperDir);
  WriteNumber(key, "LeftMgnMm", f.LeftMgnMm.value);
  WriteNumber(key, "RightMgnMm", f.RightMgnMm.value);
  WriteNumber(key, "TopMgnMm", f.TopMgnMm.value);
  WriteNumber(key, "BottomMgnMm", f.BottomMgnMm.value);
  WriteNumber(key, "Width", f.Width.value);
  WriteNumber(key, "Height", f.Height.value);
  WriteNumber(key, "FontPoint", f.FontPoint);
  WriteTextValue(key, "FontName", f.FontName, kFontNameBytes);
  WriteNumber(key, "FontStyle", f.FontStyle);
  WriteBinary(key, "FontCharSet", std::string(1, static_cast<char>(f.FontCharSet)));
  WriteBinary(key, "FontPitch", std::string(1, static_cast<char>(f.FontPitch)));
  WriteNumber(key, "KeisenThin", f.KeisenThin.value);
  WriteNumber(key, "KeisenBold", f.KeisenBold.value);
  WriteNumber(key, "UnderLine", f.UnderLine.value);
  WriteNumber(key, "TabSize", f.TabSize.value);
  WriteNumber(key, "PagePrn", f.PagePrn);
  WriteNumber(key, "PageMargin", f.PageMargin.value);
  WriteNumber(key, "PageStart", f.PageStart.value);
  WriteNumber(key, "YenCmd", f.YenCmd);
}

// TXP.ini is written whole at every save, and an INI save erases the key tree: a save that
// leaves the formats out (formats for this run only) carries the stored formats over into the
// file, from where the next start would read them (the key tree first, else TXP.ini).
void CarryStoredFormatsInto(KeyStore& target, KeyRecord& target_options, const StoreLocations& where) {
  // These stores are opened separately from target, so the source is whatever is on disk before
  // this save's file is written. That is the key tree when its TXP root exists, otherwise the
  // current TXP.ini.
  RegistryStore registry(where.registry_root);
  IniStore ini(where.ini_file);
  KeyStore* source = &registry;
  if (!registry.KeyExists(kRootKey)) {
    if (!ini.Read()) return;
    source = &ini;
  }
  KeyRecord* options = source->OpenKey(kOptionsKey);
  if (!options) return;
  // Without a stored SetNum no format or CurSet is carried over; only the options key is closed.
  const std::optional<int32_t> set_num = ReadNumber(*options, "SetNum");
  if (set_num) {
    WriteNumber(target_options, "SetNum", *set_num);
    if (auto cur_set = ReadNumber(*options, "CurSet")) WriteNumber(target_options, "CurSet", *cur_set);
    // Copies Setting0..SetNum-1, capped at kMaxSettingKeys. Missing keys are skipped, so gaps in
    // the numbering stay as they were.
    for (int i = 0; i < *set_num && i < kMaxSettingKeys; ++i) {
      KeyRecord* from = source->OpenKey(SettingKey(i));
      if (!from) continue;
      if (KeyRecord* to = target.CreateKey(SettingKey(i))) {
        // The value's encoded text and type are copied unchanged, so nothing is decoded and
        // re-encoded. A value that would overflow the target key's capacity is dropped by Write.
        for (const StoredValue& value : from->values) CopyValue(*to, value);
        // For an IniStore, closing a key other than the root only returns true; the copied values
        // reach the file when the root is closed.
        target.CloseKey(to);
      }
      source->CloseKey(from);
    }
  }
  source->CloseKey(options);
}

}  // namespace

// Converts first and cuts afterwards, so the limit applies to CP932 bytes, not to UTF-8 bytes.
std::string StoreTextFromUtf8(const std::string& utf8, std::size_t max_bytes) {
  return CutCp932(Convert("CP932", "UTF-8", utf8), max_bytes);
}

std::string Utf8FromStoreText(const std::string& cp932) { return Convert("UTF-8", "CP932", cp932); }

StoreLocations DefaultStoreLocations(const fs::path& program_folder) {
  return {RegistryRootFolder(), program_folder / "TXP.ini"};
}

// Returns Nothing when there is neither a key-tree root nor a readable TXP.ini. It returns IniFile
// for a file without a [TXP] section, leaving options and formats untouched.
LoadedFrom LoadSettings(ProgramOptions& options, FormatList& formats, const PrinterNames& printers,
                        const StoreLocations& where) {
  RegistryStore registry(where.registry_root);
  IniStore ini(where.ini_file);
  KeyStore* store = &registry;
  LoadedFrom from = LoadedFrom::Registry;
  // The root key only decides which store is used; it stays open until all reading is done.
  KeyRecord* root = registry.OpenKey(kRootKey);
  if (!root) {
    if (!ini.Read()) return LoadedFrom::Nothing;
    store = &ini;
    from = LoadedFrom::IniFile;
    root = ini.OpenKey(kRootKey);
    if (!root) return from;
  }
  int32_t set_num = 0;
  int32_t cur_set = 0;
  if (KeyRecord* key = store->OpenKey(kOptionsKey)) {
    ReadOptions(*key, options, set_num, cur_set);
    store->CloseKey(key);
  }
  // An empty name is passed to index_by_name to get the default printer's index; without the
  // function, index 0 is used.
  const int default_printer = printers.index_by_name ? printers.index_by_name(std::string()) : 0;
  const PrintFormat defaults = DefaultPrintFormat(default_printer);
  // Setting keys that are missing are skipped, so formats may gain fewer than set_num entries and
  // later formats move down.
  for (int i = 0; i < set_num && i < kMaxSettingKeys; ++i) {
    KeyRecord* key = store->OpenKey(SettingKey(i));
    if (!key) continue;
    // Formats are appended, so entries already in the list stay in front of them.
    AppendFormat(formats, ReadFormat(*key, defaults, printers));
    store->CloseKey(key);
    // A format marked Default overrides the stored CurSet, and the last such format wins. For
    // example, when loading into an empty list and formats 0 and 2 of 3 are marked, cur_set
    // becomes 2.
    if (formats.formats.back().Default == 1) cur_set = FormatCount(formats) - 1;
  }
  store->CloseKey(root);
  // A CurSet outside the loaded list (Setting keys missing) falls back to the first format.
  formats.current = (cur_set >= 0 && cur_set < FormatCount(formats)) ? cur_set : 0;
  return from;
}

SaveResult SaveSettings(const ProgramOptions& options, const FormatList& formats, const RunFlags& run,
                        const PrinterNames& printers, const StoreLocations& where) {
  // Reg == 1 selects TXP.ini; any other value selects the key tree.
  const bool to_ini = options.Reg == 1;
  std::unique_ptr<KeyStore> store;
  if (to_ini) {
    store = std::make_unique<IniStore>(where.ini_file);
  } else {
    store = std::make_unique<RegistryStore>(where.registry_root);
  }
  // The root must be created first and closed last: in an IniStore only the first-created record
  // writes the file when it is closed.
  KeyRecord* root = store->CreateKey(kRootKey);
  if (!root) return SaveResult::Saved;  // keys that cannot be made are skipped silently
  if (KeyRecord* key = store->CreateKey(kOptionsKey)) {
    WriteNumber(*key, "ZoomSize", options.ZoomSize);
    WriteNumber(*key, "AutoSizing", options.AutoSizing);
    WriteNumber(*key, "DrawMargin", options.DrawMargin);
    WriteNumber(*key, "BackColor", static_cast<int32_t>(options.BackColor));
    WriteNumber(*key, "WinWidth", options.WinWidth);
    WriteNumber(*key, "WinHeight", options.WinHeight);
    WriteTextValue(*key, "Editor", options.Editor, kPathBytes);
    WriteNumber(*key, "AutoReload", options.AutoReload);
    WriteTextValue(*key, "CurDir", options.CurDir, kPathBytes);
    WriteNumber(*key, "Reg", options.Reg);
    if (!run.formats_for_this_run_only) {
      const int count = FormatCount(formats);
      WriteNumber(*key, "SetNum", count);
      WriteNumber(*key, "CurSet", formats.current);
      // Formats are written as Setting0..count-1 in list order. A value of the same name that is
      // already in a key is replaced.
      for (int i = 0; i < count; ++i) {
        if (KeyRecord* setting = store->CreateKey(SettingKey(i))) {
          WriteFormat(*setting, formats.formats[static_cast<std::size_t>(i)], printers);
          store->CloseKey(setting);
        }
      }
      // Formats deleted since the last save leave keys behind: remove them.
      for (int i = count; count < kMaxSettingKeys && i < kMaxSettingKeys; ++i)
        if (!store->DeleteKey(SettingKey(i))) break;
    } else if (to_ini) {
      // TXP.ini is written whole, so without this step a run that keeps its formats only for
      // itself would drop the stored ones.
      CarryStoredFormatsInto(*store, *key, where);
    }
    store->CloseKey(key);
  }
  // Only a failed TXP.ini write is reported; the results of closing the key tree and of non-root
  // keys are not checked.
  if (!store->CloseKey(root) && to_ini) return SaveResult::IniNotWritable;
  // Erasing happens only after the file was written, so a failed INI save leaves the key-tree copy
  // in place.
  if (to_ini) EraseStoredSettings(where);
  return SaveResult::Saved;
}

void EraseStoredSettings(const StoreLocations& where) {
  RegistryStore registry(where.registry_root);
  std::error_code ec;
  fs::create_directories(where.registry_root, ec);
  if (!registry.KeyExists(kRootKey)) return;
  // Deletes Setting0, Setting1 and so on until the first delete fails, either because the key is
  // missing or because it has sub-keys. The loop has no body.
  for (int i = 0; registry.DeleteKey(SettingKey(i)); ++i) {
  }
  // DeleteKey refuses keys that still have sub-keys, so Options goes only once its Setting keys
  // are gone, and TXP only once Options is gone.
  registry.DeleteKey(kOptionsKey);
  registry.DeleteKey(kRootKey);
  // Keys the sequence above cannot reach (a gap in the Setting numbers, keys added by hand)
  // would keep TXP alive; erasing all settings means all of them.
  if (registry.KeyExists(kRootKey)) fs::remove_all(where.registry_root / kRootKey, ec);
}

}  // namespace txp
