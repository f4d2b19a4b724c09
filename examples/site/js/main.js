// Shows the reservation note when the button is pressed, and marks the menu entry of the
// section that is in view.
document.addEventListener('DOMContentLoaded', function () {
  var button = document.getElementById('order-button');
  var note = document.getElementById('order-note');
  button.addEventListener('click', function () {
    note.hidden = false;
    button.textContent = 'Reserved';
    button.disabled = true;
  });

  var links = document.querySelectorAll('nav a');
  function markCurrent() {
    var current = null;
    document.querySelectorAll('main section[id]').forEach(function (section) {
      if (section.getBoundingClientRect().top < window.innerHeight / 2) {
        current = section.id;
      }
    });
    links.forEach(function (link) {
      link.classList.toggle('current', link.getAttribute('href') === '#' + current);
    });
  }
  window.addEventListener('scroll', markCurrent);
  markCurrent();
});
