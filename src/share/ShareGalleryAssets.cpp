/*
 * Holds the fixed CSS and JavaScript of the Share gallery page as raw string literals. The style
 * hides the grid, the gate, the closed panel and the error line until the script adds the class
 * "open". The script runs at once: an expired share closes the page, an unsealed share shows its
 * items directly, and a sealed share opens the passcode gate. Unlocking derives an AES-GCM key
 * with PBKDF2 from PREFIX plus the trimmed passcode, decrypts the item list, and then fetches and
 * decrypts each picture into a blob address.
 */
#include "share/ShareGalleryAssets.h"

namespace quillmark::ShareComposer {

// Each hidden panel, the grid and the error line become visible only when the class "open" is
// added to them; the live header has no such rule and is hidden by setting its display style
// directly.
const std::string_view galleryStyle = R"css(<style>
body { margin: 0; background: #111; color: #ece8e1; font: 14px/1.45 -apple-system, BlinkMacSystemFont, sans-serif; }
header, .panel { padding: 28px 24px 4px; max-width: 42em; }
h1 { font-size: 22px; font-weight: 600; margin: 0 0 8px; }
p { color: #9a958c; margin: 0 0 8px; }
.grid { display: none; grid-template-columns: repeat(auto-fill, minmax(240px, 1fr)); gap: 16px; padding: 24px; }
.grid.open { display: grid; }
figure { margin: 0; }
img { width: 100%; height: auto; display: block; background: #000; }
figcaption { margin-top: 8px; color: #9a958c; font-size: 12px; }
label { display: block; margin: 16px 0 8px; }
input { font: inherit; padding: 8px 10px; width: min(16em, 100%); background: #1c1c1c; color: #ece8e1; border: 1px solid #3a3a3a; }
button { margin-top: 12px; font: inherit; padding: 8px 14px; background: #c4a36a; color: #111; border: none; }
.error { margin-top: 10px; }
.dead, .gate, .error { display: none; }
.dead.open, .gate.open, .error.open { display: block; }
</style>
)css";

// Expiry is checked at start and again before each unlock, so a page left open past expiresAt
// closes on the next attempt; the check compares with Date.now(), which counts milliseconds. The
// attempting flag and the disabled button stop unlocks from overlapping. A wrong passcode fails
// the AES-GCM tag check on the sealed list and shows the error line, while pictures that fail to
// fetch or decrypt are left out of the grid. Captions and addresses go through escapeHTML before
// they are joined into markup.
const std::string_view galleryScript = R"js(const live = document.getElementById("live");
const gate = document.getElementById("gate");
const dead = document.getElementById("dead");
const grid = document.getElementById("grid");
const gateError = document.getElementById("gateError");
const code = document.getElementById("code");
const unlockButton = document.getElementById("unlock");

function isExpired() {
  return SHARE.expiresAt !== null && Date.now() > SHARE.expiresAt;
}

function closeShare() {
  live.style.display = "none";
  gate.classList.remove("open");
  grid.classList.remove("open");
  grid.innerHTML = "";
  dead.classList.add("open");
}

function escapeHTML(text) {
  return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    .replace(/"/g, "&quot;").replace(/'/g, "&#39;");
}

// Each path segment is encoded, so a "#", "?" or "%" in a picture's name
// stays part of its address.
function fileAddress(file) {
  return file.split("/").map(encodeURIComponent).join("/");
}

function showPictures(pictures) {
  grid.innerHTML = pictures.map(function (picture) {
    const address = escapeHTML(picture.address);
    const caption = escapeHTML(picture.caption);
    return '<figure><a href="' + address + '"><img src="' + address + '" alt="' + caption + '"></a>' +
      "<figcaption>" + caption + "</figcaption></figure>";
  }).join("");
  grid.classList.add("open");
  gate.classList.remove("open");
}

function bytesOfBase64(text) {
  const raw = atob(text);
  const bytes = new Uint8Array(raw.length);
  for (let i = 0; i < raw.length; i += 1) {
    bytes[i] = raw.charCodeAt(i);
  }
  return bytes;
}

async function deriveKey(passcode) {
  const material = await crypto.subtle.importKey("raw", new TextEncoder().encode(PREFIX + passcode),
    "PBKDF2", false, ["deriveKey"]);
  return crypto.subtle.deriveKey(
    { name: "PBKDF2", hash: "SHA-256", salt: bytesOfBase64(SHARE.seal.salt), iterations: SHARE.seal.iterations },
    material, { name: "AES-GCM", length: 256 }, false, ["decrypt"]);
}

// A sealed box is the 12-byte nonce, then the ciphertext with its tag.
function openBox(key, box) {
  return crypto.subtle.decrypt({ name: "AES-GCM", iv: box.subarray(0, 12) }, key, box.subarray(12));
}

async function openPicture(key, item) {
  try {
    const response = await fetch(item.file);
    if (!response.ok) {
      return null;
    }
    const plain = await openBox(key, new Uint8Array(await response.arrayBuffer()));
    const blob = new Blob([plain], { type: item.type || "application/octet-stream" });
    return { address: URL.createObjectURL(blob), caption: item.caption };
  } catch (error) {
    return null;
  }
}

let attempting = false;

async function attemptUnlock() {
  if (isExpired()) {
    closeShare();
    return;
  }
  if (attempting) {
    return;
  }
  attempting = true;
  unlockButton.disabled = true;
  try {
    const key = await deriveKey((code ? code.value : "").trim());
    let items;
    try {
      items = JSON.parse(new TextDecoder().decode(await openBox(key, bytesOfBase64(SHARE.seal.list))));
    } catch (error) {
      gateError.classList.add("open");
      return;
    }
    gateError.classList.remove("open");
    const pictures = await Promise.all(items.map(function (item) { return openPicture(key, item); }));
    showPictures(pictures.filter(Boolean));
  } catch (error) {
    // A failed attempt leaves the gate as it was, ready for another.
  } finally {
    attempting = false;
    unlockButton.disabled = false;
  }
}

function start() {
  if (isExpired()) {
    closeShare();
    return;
  }
  if (SHARE.seal === null) {
    showPictures(SHARE.items.map(function (item) {
      return { address: fileAddress(item.file), caption: item.caption };
    }));
    return;
  }
  gate.classList.add("open");
  // Without Web Crypto the key cannot be derived, and a page opened from
  // disk may not fetch its sealed pictures: the gate then stays shut.
  if (!window.crypto || !crypto.subtle || location.protocol === "file:") {
    gateError.textContent = "Open the local preview link so the passcode gate can run.";
    gateError.classList.add("open");
    return;
  }
  unlockButton.addEventListener("click", attemptUnlock);
  code.addEventListener("keydown", function (event) {
    if (event.key === "Enter") {
      attemptUnlock();
    }
  });
}

start();
)js";

} // namespace quillmark::ShareComposer
