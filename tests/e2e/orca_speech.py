# A speech server for Orca that makes no sound and only writes down what
# Orca speaks: named in Orca's settings as speechServerFactory. Each
# utterance goes, as one line, to the file named by ORCA_SPOKEN_FILE (when
# set) and, for say-all, also to Orca's debug log, where Orca itself does
# not write those down. Nothing here waits on anything: an utterance that
# cannot be written is dropped with a note in Orca's debug log.
#
# It also keeps Orca's debug log current and Orca stoppable: Orca writes the
# log through a buffer, lost when its hang watchdog kills it, and its Python
# signal handlers (SIGTERM's orderly shutdown) run only when Python code
# runs, which an idle Orca never does.
import os

from gi.repository import GLib

from orca import chnames
from orca import debug
from orca import messages
from orca import speechserver


HEARTBEAT_MS = 200


def _heartbeat():
    return True


def _record(text):
    path = os.environ.get("ORCA_SPOKEN_FILE")
    if not path:
        return
    # One line each, so that a reader can count and compare lines; a blank
    # utterance (say-all's empty lines) sounds like nothing.
    words = " ".join(str(text).split())
    if not words:
        return
    line = words + "\n"
    try:
        # O_NONBLOCK: a FIFO without a reader fails at once instead of
        # holding Orca's main loop.
        fd = os.open(path, os.O_WRONLY | os.O_APPEND | os.O_CREAT | os.O_NONBLOCK, 0o644)
        try:
            os.write(fd, line.encode("utf-8", "replace"))
        finally:
            os.close(fd)
    except OSError as e:
        debug.println(debug.LEVEL_SEVERE, "ORCA_SPEECH: not recorded (%s): %s" % (e, text), True)


class SpeechServer(speechserver.SpeechServer):
    _active = None
    _heartbeat_id = None
    _INFO = ["Log only", "log"]

    def __init__(self):
        super().__init__()
        if debug.debugFile:
            debug.debugFile.reconfigure(line_buffering=True)
        if SpeechServer._heartbeat_id is None:
            SpeechServer._heartbeat_id = GLib.timeout_add(HEARTBEAT_MS, _heartbeat)

    @staticmethod
    def getFactoryName():
        return "Log only"

    @staticmethod
    def getSpeechServers():
        return [SpeechServer.getSpeechServer()]

    @staticmethod
    def getSpeechServer(info=None):
        if SpeechServer._active is None:
            SpeechServer._active = SpeechServer()
        return SpeechServer._active

    @staticmethod
    def shutdownActiveServers():
        SpeechServer._active = None

    def getInfo(self):
        return list(self._INFO)

    def getVoiceFamilies(self):
        return [speechserver.VoiceFamily({
            speechserver.VoiceFamily.NAME: "log",
            speechserver.VoiceFamily.LANG: "en",
        })]

    def speak(self, text=None, acss=None, interrupt=True):
        if text:
            _record(text)

    def speakCharacter(self, character, acss=None):
        # As a synthesiser would say it: punctuation by its name.
        _record(chnames.getCharacterName(character) or character)

    def speakKeyEvent(self, event, acss=None):
        _record(("%s %s" % (event.getKeyName(), event.getLockingStateString())).strip())

    def sayAll(self, utteranceIterator, progressCallback):
        # Orca moves on to the next piece when told the last one is done;
        # from the main loop, as a real synthesiser's callbacks arrive.
        GLib.idle_add(self._sayAllNext, utteranceIterator, progressCallback)

    def _sayAllNext(self, utteranceIterator, progressCallback):
        try:
            context, acss = next(utteranceIterator)
        except StopIteration:
            return False
        debug.println(debug.LEVEL_INFO, "ORCA_SPEECH: say all: '%s'" % context.utterance, True)
        _record(context.utterance)
        progressCallback(context.copy(), speechserver.SayAllContext.PROGRESS)
        context.currentOffset = context.endOffset
        context.currentEndOffset = None
        progressCallback(context.copy(), speechserver.SayAllContext.COMPLETED)
        GLib.idle_add(self._sayAllNext, utteranceIterator, progressCallback)
        return False

    def shutdown(self):
        SpeechServer._active = None


# Orca's rate, pitch and volume keys: heard as their spoken answer only.
def _answer(message):
    return lambda self, step=None: self.speak(message)


for _name, _message in (("increaseSpeechRate", messages.SPEECH_FASTER),
                        ("decreaseSpeechRate", messages.SPEECH_SLOWER),
                        ("increaseSpeechPitch", messages.SPEECH_HIGHER),
                        ("decreaseSpeechPitch", messages.SPEECH_LOWER),
                        ("increaseSpeechVolume", messages.SPEECH_LOUDER),
                        ("decreaseSpeechVolume", messages.SPEECH_SOFTER)):
    setattr(SpeechServer, _name, _answer(_message))
