SOLUTION 1 # calcite_example_9
#name1	0	"Beispiel 9 (Calcitsättigung)"
#name2	0	"DIN 38404-10 (2012) - Tabelle 4"
#Alk 	0.00425	ON
#---------------------------------
	units	mmol/L	#ON
	temp 	15
	pH   	7.3
#---------------------------------
Alkalinity	4.25	# in mmol/L
Ca     	2.65
Mg     	0.2
Na     	0.3
K      	0.06
Cl     	0.75
N(5)   	0.05
S(6)   	0.55
P      	0
#---------------------------------
END
