// The device's own speech voice for the narrator, where it has one for the game's language.
// The browser build ships no voice clips (its download budget); a phone's browser has local
// voices for most languages, and a line read by one needs no download. A voice that would speak
// from the network, or none at all, means no: the game then plays the line's clip, if it has one.
// (Joined to tinkerlab.js as a --pre-js, beside packages.js; tests/web/speech_test.mjs tries it
// with a stubbed speech API.)
var tlSpeech = (function () {
  // The regional voice a parent in that country expects first, for languages spoken in several.
  var preferred = {pt: "pt-BR", es: "es-ES", fr: "fr-FR", de: "de-DE", it: "it-IT", ru: "ru-RU", en: "en-US"};

  function synth() {
    return typeof speechSynthesis !== "undefined" && typeof SpeechSynthesisUtterance !== "undefined"
        ? speechSynthesis : null;
  }

  // The best local voice of `lang` ("de") among `voices`, or null: the regional one first, then
  // the device's default, then any other of the language.
  function pickVoice(voices, lang) {
    var best = null, bestScore = -1;
    for (var i = 0; i < voices.length; ++i) {
      var v = voices[i];
      var tag = String(v.lang || "").replace("_", "-");
      if (tag.slice(0, 2).toLowerCase() !== lang || v.localService === false) continue;
      var score = 1 + (tag.toLowerCase() === String(preferred[lang] || "").toLowerCase() ? 4 : 0) + (v.default ? 2 : 0);
      if (score > bestScore) best = v, bestScore = score;
    }
    return best;
  }

  // Reads `text` in `lang` with a local voice and says whether it does; a line still speaking stops.
  function speak(text, lang) {
    var s = synth();
    if (!s) return false;
    var voice = pickVoice(s.getVoices() || [], lang);
    if (!voice) return false;
    s.cancel();
    var u = new SpeechSynthesisUtterance(text);
    u.voice = voice;
    u.lang = voice.lang;
    u.rate = 0.9;   // a little slow, for a child
    u.pitch = 1.1;
    s.speak(u);
    return true;
  }

  function stop() {
    var s = synth();
    if (s) s.cancel();
  }

  // The place of `code` in the browser's list of languages, or -1: the first launch takes the
  // earliest one the game speaks.
  function rank(code) {
    var list = typeof navigator !== "undefined" ? (navigator.languages && navigator.languages.length
        ? navigator.languages : [navigator.language || ""]) : [];
    for (var i = 0; i < list.length; ++i)
      if (String(list[i]).slice(0, 2).toLowerCase() === code) return i;
    return -1;
  }

  return {pickVoice: pickVoice, speak: speak, stop: stop, rank: rank};
})();
if (typeof module !== "undefined") module.exports = tlSpeech;
