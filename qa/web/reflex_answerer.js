// Put into the page by the reflex test: a user who answers each stimulus a set time after
// perceiving it, with a key event of the page's own: the block once the frame that shows it has
// been painted (the animation frame after the mirror shows it), the tone when the context's output
// timestamp says its first sample is heard (the first chunk after a silence starts at the tone).
// It answers `trials` stimuli, then no more.
(answerMs, trials) => {
  const state = { answered: 0, visual: 0, auditory: 0 };
  const hops = new MessageChannel();
  let hopTask = null;
  hops.port1.onmessage = () => { const task = hopTask; hopTask = null; if (task) task(); };
  const pressAt = (at) => {
    const fire = () => {
      if (performance.now() < at) { hopTask = fire; hops.port2.postMessage(0); return; }
      window.dispatchEvent(new KeyboardEvent('keydown', { key: 'r', code: 'KeyR' }));
    };
    setTimeout(fire, Math.max(0, at - performance.now() - 5));
  };
  const answer = (perceivedMs, kind) => {
    if (state.answered >= trials) return;
    state.answered += 1;
    state[kind] += 1;
    pressAt(perceivedMs + answerMs);
  };

  const mirror = document.getElementById('zelvoria-text');
  let blockShown = false;
  new MutationObserver(() => {
    const block = mirror.textContent.includes('███████');
    if (block && !blockShown) requestAnimationFrame(() => answer(performance.now(), 'visual'));
    blockShown = block;
  }).observe(mirror, { childList: true, subtree: true, characterData: true });

  const play = zelvoriaPage.playAudio;
  let nextFrame = null;
  zelvoriaPage.playAudio = (samples, firstFrame) => {
    if (firstFrame !== nextFrame) {
      const audio = zelvoriaPage.audioContext();
      const stamp = audio.getOutputTimestamp();
      answer(stamp.performanceTime + (firstFrame / audio.sampleRate - stamp.contextTime) * 1000, 'auditory');
    }
    nextFrame = firstFrame + samples.length;
    play(samples, firstFrame);
  };
  window.zelvoriaAnswerer = state;
}
