// The narrator's voice in the browser, with a stubbed speech API: a local voice of the game's
// language reads the line (the regional one a parent expects first), no local voice means the
// clip, and the browser's language list picks the first launch's language.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import vm from "node:vm";

const source = readFileSync(new URL("../../web/speech.js", import.meta.url), "utf8");

function load(voices, languages) {
  const spoken = [];
  const context = {
    navigator: { languages, language: languages[0] },
    SpeechSynthesisUtterance: function (text) { this.text = text; },
    speechSynthesis: {
      getVoices: () => voices,
      cancel: () => spoken.push("cancel"),
      speak: (u) => spoken.push(u),
    },
  };
  vm.createContext(context);
  vm.runInContext(source + "\nthis.tlSpeech = tlSpeech;", context);
  return { speech: context.tlSpeech, spoken };
}

const voice = (lang, name, extra = {}) => ({ lang, name, localService: true, default: false, ...extra });

const cases = [
  { what: "a local German voice reads German", voices: [voice("en-US", "e"), voice("de-DE", "anna")], lang: "de", reads: "anna" },
  { what: "Brazilian before European Portuguese", voices: [voice("pt-PT", "pt"), voice("pt-BR", "br")], lang: "pt", reads: "br" },
  { what: "the device's default among others of the language", voices: [voice("ru-UA", "a"), voice("ru-KZ", "b", { default: true })], lang: "ru", reads: "b" },
  { what: "an underscore tag still counts", voices: [voice("it_IT", "it")], lang: "it", reads: "it" },
  { what: "a network voice is no local voice: the clip plays", voices: [voice("fr-FR", "cloud", { localService: false })], lang: "fr", reads: null },
  { what: "no voice of the language: the clip plays", voices: [voice("en-US", "e")], lang: "es", reads: null },
  { what: "no voices (not loaded yet): the clip plays", voices: [], lang: "en", reads: null },
];
for (const c of cases) {
  const { speech, spoken } = load(c.voices, ["en-US"]);
  const said = speech.speak("Hallo!", c.lang);
  assert.equal(said, c.reads !== null, c.what);
  const utterance = spoken.find((s) => typeof s === "object");
  assert.equal(utterance ? utterance.voice.name : null, c.reads, c.what);
  if (utterance) {
    assert.equal(utterance.text, "Hallo!", c.what);
    assert.ok(utterance.rate < 1, "a little slow for a child");
    assert.equal(spoken[0], "cancel", "the line still speaking stops first");
  }
}

// No speech API at all (an old browser): nothing breaks, the clip plays.
{
  const context = { navigator: { languages: ["de"] } };
  vm.createContext(context);
  vm.runInContext(source + "\nthis.tlSpeech = tlSpeech;", context);
  assert.equal(context.tlSpeech.speak("Hallo!", "de"), false);
  context.tlSpeech.stop();
}

// The browser's language list, in its order.
{
  const { speech } = load([], ["ja-JP", "de-AT", "en-GB"]);
  assert.equal(speech.rank("de"), 1);
  assert.equal(speech.rank("en"), 2);
  assert.equal(speech.rank("ja"), 0);
  assert.equal(speech.rank("ru"), -1);
}
console.log("speech: every case passed");
