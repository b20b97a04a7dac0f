#!/usr/bin/python3
"""What Windows shows of a program and a shortcut, read from the files.
  pe_facts.py version EXE   the version block's strings, KEY=VALUE a line,
                            and dpiAware=true|false from its manifest
  pe_facts.py workdir LNK   the shortcut's working folder
"""
import re
import struct
import sys

import pefile


def version(path):
    pe = pefile.PE(path, fast_load=True)
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    for info in getattr(pe, "FileInfo", []) or []:
        for entry in info:
            for table in getattr(entry, "StringTable", []):
                for key, value in table.entries.items():
                    print(f"{key.decode()}={value.decode()}")
    manifest = b""
    resources = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in resources.entries if resources else []:
        if kind.id == pefile.RESOURCE_TYPE["RT_MANIFEST"]:
            for name in kind.directory.entries:
                for lang in name.directory.entries:
                    data = lang.data.struct
                    manifest += pe.get_data(data.OffsetToData, data.Size)
    aware = re.search(rb"<dpiAware[^>]*>\s*true", manifest, re.I) is not None
    print(f"dpiAware={'true' if aware else 'false'}")


def workdir(path):
    # The shell link format: flags in the header, then the optional ID list
    # and link info, then counted UTF-16 strings in a fixed order.
    data = open(path, "rb").read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x01:  # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", data, at)[0]
    if flags & 0x02:  # HasLinkInfo
        at += struct.unpack_from("<I", data, at)[0]
    unicode = flags & 0x80
    for bit in (0x04, 0x08, 0x10):  # name, relative path, working folder
        if not flags & bit:
            if bit == 0x10:
                return ""
            continue
        count = struct.unpack_from("<H", data, at)[0]
        size = count * 2 if unicode else count
        text = data[at + 2:at + 2 + size].decode("utf-16-le" if unicode else "mbcs")
        at += 2 + size
        if bit == 0x10:
            return text.rstrip("\0")
    return ""


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("version", "workdir"):
        sys.exit(__doc__)
    if sys.argv[1] == "version":
        version(sys.argv[2])
    else:
        print(workdir(sys.argv[2]))
