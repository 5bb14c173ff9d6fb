"""A content-addressed store of baked files, shared by every checkout and safe for concurrent runs."""

import hashlib
import os
import threading
from pathlib import Path


class BakeError(Exception):
    """A fault in the content. Its text names the file."""


def directory():
    return Path(os.environ.get("XDG_CACHE_HOME") or Path.home() / ".cache") / "pelagrin-bake"


def digest(*parts):
    """A key for the given texts and byte strings."""
    hasher = hashlib.sha256()
    for part in parts:
        data = part if isinstance(part, bytes) else str(part).encode()
        hasher.update(len(data).to_bytes(8, "little"))
        hasher.update(data)
    return hasher.hexdigest()[:32]


def cached(key, suffix, make):
    """The stored file for `key`. When there is none yet, `make(path)` writes it."""
    path = directory() / (key + suffix)
    if not path.exists():
        _write_whole(path, make)
    return path


def write_if_changed(path, data):
    """Leaves an identical file alone, so that nothing downstream sees a new date."""
    path = Path(path)
    if not path.exists() or path.read_bytes() != data:
        _write_whole(path, lambda draft: draft.write_bytes(data))


def _write_whole(path, make):
    # Readers see the whole file or none of it. The draft keeps the suffix, by which writers choose their format.
    path.parent.mkdir(parents=True, exist_ok=True)
    draft = path.with_name(f".{os.getpid()}-{threading.get_ident()}-{path.name}")
    try:
        make(draft)
        draft.replace(path)
    finally:
        draft.unlink(missing_ok=True)
